#pragma once
#include <string>
#include <string_view>

// Service identifiers and addresses, read from "config.json" in the data folder. A key that is
// missing (or a missing file) gives the built-in default. Values are never logged: some are keys.
class Config {
public:
    static std::string getString(std::string_view key, std::string_view fallback);
    static std::string filePath();

    // Address of the services server ("http://host:port"): game services, adverts, promotion and
    // the cloud copy of the profile go there. Empty (the default) keeps everything on this
    // machine: the data folder, the content and a cloud folder on disk.
    static constexpr const char* SERVICES_ADDRESS = "SERVICES_ADDRESS";
    static std::string servicesAddress() { return getString(SERVICES_ADDRESS, ""); }
    // The folder that stands in for the cloud store without a server; empty means
    // "<data folder>/cloud". Two data folders that name one folder share their cloud copies.
    static constexpr const char* CLOUD_FOLDER = "CLOUD_FOLDER";
    // The certificate authorities (a PEM file) an https:// services address must chain to, in
    // place of the system's; a relative path is taken from the data folder. Empty trusts the
    // system's. The certificate and host name are checked either way.
    static constexpr const char* SERVICES_CA_FILE = "SERVICES_CA_FILE";
    static std::string servicesCaFile();
    // Forgets the cached file; the next read loads it again.
    static void reload();
};
