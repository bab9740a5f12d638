#include "services/ServicesHttp.h"

#include <set>
#include <string>
#include <utility>

#include "engine/platform/Log.h"
#include "services/Config.h"

namespace Vk {

namespace {
// "https://host:port" of a URL: the part a certificate is for.
std::string origin(const std::string& url)
{
    const auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

bool toServices(const std::string& url)
{
    const std::string address = Config::servicesAddress();
    return !address.empty() && origin(url) == origin(address);
}

// Every request of a start would repeat it; once is the news.
void sayOnce(std::string line)
{
    static std::set<std::string> said; // completions run on the main thread only
    if (said.insert(line).second)
        engine::Log::warn(line);
}
} // namespace

void ServicesHttp::send(engine::HttpRequest request, engine::Http::Completion done)
{
    // Other addresses (a promotion document elsewhere) keep the system's authorities.
    if (request.url.starts_with("https://") && toServices(request.url))
        request.caFile = Config::servicesCaFile();
    std::string where = origin(request.url);
    std::string trust = request.caFile.empty() ? "the system's authorities" : request.caFile;
    engine::Http::send(std::move(request), [where = std::move(where), trust = std::move(trust),
                                            done = std::move(done)](engine::HttpResponse r) {
        if (r.certificateRefused)
            sayOnce("services: certificate of " + where + " not trusted (" + r.error + "; trusting " + trust + ")");
        done(std::move(r));
    });
}

} // namespace Vk
