#pragma once
#include "engine/platform/Http.h"

namespace Vk {

// engine::Http for the remote providers: a request to the services address trusts the CA file
// of config.json (SERVICES_CA_FILE). A certificate that is not trusted is said in one log line,
// once per address, reason and CA file:
//   services: certificate of https://HOST:PORT not trusted (REASON; trusting FILE)
// and then answers like any network failure: status 0, nothing changed.
class ServicesHttp {
public:
    static void send(engine::HttpRequest request, engine::Http::Completion done);
};

} // namespace Vk
