#include "server/ServicesServer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <unordered_map>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/net/ReplayFile.h"
#include "engine/net/ServicesContract.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "server/BoundedHttpServer.h"
#include "server/ReplayChecks.h"
#include "server/ServicesDatabase.h"

namespace server {

namespace {
using json = nlohmann::json;
using Db = ServicesDatabase;
namespace api = engine::net::services;
namespace key = api::key;

void answer(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const char* error) { answer(res, status, {{key::ERROR, error}}); }

// Account names travel into the database only as bound values; the rule keeps them readable on
// a leaderboard and free of control characters.
bool goodAccountName(const std::string& s)
{
    return !s.empty() && s.size() <= ServicesServer::MAX_NAME &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '@';
           });
}

// A small JSON object body, or null (and an answer) when it is too big or not an object.
std::optional<json> smallObject(const httplib::Request& req, httplib::Response& res)
{
    if (req.body.size() > ServicesServer::MAX_SMALL_BODY) {
        refuse(res, 413, "body too large");
        return std::nullopt;
    }
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) {
        refuse(res, 400, "expected a JSON object");
        return std::nullopt;
    }
    return body;
}

// "Bearer <64 hex digits>" only: anything else is no token at all.
std::optional<std::string> bearer(const httplib::Request& req)
{
    const std::string h = req.get_header_value(api::AUTHORIZATION);
    if (!h.starts_with(api::BEARER))
        return std::nullopt;
    std::string token = h.substr(api::BEARER.size());
    if (!api::isToken(token))
        return std::nullopt;
    return token;
}

// Scores travel as JSON numbers, exact in every reader up to 2^53; every board counts from 0.
constexpr std::uint64_t MAX_SCORE = std::uint64_t{1} << 53;

// What a chunked body may add to its content on the wire: curl and browsers send chunks of many
// KiB, a few bytes of framing each. The decoded body is then held to the exact cap.
constexpr std::size_t wireCap(std::size_t content) { return content + content / 16 + 1024; }

const std::regex& cloudFilePath()
{
    static const std::regex pattern(R"(/v1/user/(\d{1,18})/userInfo\.json)");
    return pattern;
}

// A refusal that also ends the connection: its body is not read, only up to `discard` bytes of
// it dropped so that a client writing all of it first still gets the answer.
void refuseAndClose(httplib::Response& res, int status, const char* error, std::size_t discard = 0)
{
    refuse(res, status, error);
    res.set_header("Connection", "close");
    BoundedHttpServer::closeAfterAnswer(discard);
}

// The request's framing must have one meaning to every reader: one Content-Length value (digits
// only), or chunked alone. Answers and returns true when it refused.
bool ambiguousLength(const httplib::Request& req, httplib::Response& res)
{
    const auto lengths = req.headers.equal_range("Content-Length");
    std::optional<std::string> length;
    for (auto it = lengths.first; it != lengths.second; ++it) {
        const std::string& v = it->second;
        if (v.empty() || v.size() > 19 || !std::all_of(v.begin(), v.end(), ::isdigit) || (length && *length != v)) {
            refuseAndClose(res, 400, "one Content-Length, a number");
            return true;
        }
        length = v;
    }
    const auto codings = req.headers.equal_range("Transfer-Encoding");
    const auto count = std::distance(codings.first, codings.second);
    if (count > 1 || (count == 1 && (length || strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") != 0))) {
        refuseAndClose(res, 400, "Transfer-Encoding: chunked alone, or a Content-Length");
        return true;
    }
    return false;
}

int retryAfterSeconds(std::chrono::milliseconds wait)
{
    return static_cast<int>(std::max<long long>(1, (wait.count() + 999) / 1000));
}

const char* contentTypeOf(const std::string& name)
{
    if (name.ends_with(".json"))
        return "application/json";
    if (name.ends_with(".png"))
        return "image/png";
    if (name.ends_with(".webp"))
        return "image/webp";
    return "application/octet-stream";
}

// Leaderboard answers as rendered under one change stamp of the store. Any commit may change any
// of them, so a newer stamp drops them all, and one rendered under an older stamp is not kept.
class KeptViews {
public:
    std::optional<std::string> find(std::uint64_t at, const std::string& key)
    {
        std::lock_guard lock(_mutex);
        if (at != _stamp)
            return std::nullopt;
        const auto it = _views.find(key);
        return it == _views.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void keep(std::uint64_t at, std::string key, const std::string& view)
    {
        std::lock_guard lock(_mutex);
        if (at > _stamp) {
            _views.clear();
            _stamp = at;
        }
        if (at != _stamp)
            return;
        if (_views.size() >= MAX_KEPT) // a bound, not a policy
            _views.clear();
        _views.insert_or_assign(std::move(key), view);
    }

private:
    static constexpr std::size_t MAX_KEPT = 4096;
    std::mutex _mutex;
    std::uint64_t _stamp = 0;
    std::unordered_map<std::string, std::string> _views; // by board, limit and reader
};
} // namespace

// The shipped promotion and advert files, copied into an empty data folder once. Only plain
// file names are copied; the document's "content:More/" addresses become this server's.
void seedFrom(const std::filesystem::path& content, const std::filesystem::path& data)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    auto copyPictures = [&](const fs::path& from, const fs::path& to) {
        for (const auto& f : fs::directory_iterator(from, ec)) {
            const auto ext = f.path().extension();
            if (f.is_regular_file() && (ext == ".png" || ext == ".webp"))
                fs::copy_file(f.path(), to / f.path().filename(), fs::copy_options::skip_existing, ec);
        }
    };
    if (!fs::exists(data / "promotion" / "document.json") && fs::exists(content / "More" / "promotion.json")) {
        if (auto text = engine::Files::readText((content / "More" / "promotion.json").string(), engine::ReadLimit::TABLE)) {
            fs::create_directories(data / "promotion", ec);
            copyPictures(content / "More", data / "promotion");
            std::string doc = *text;
            const std::string from = "content:More/", to = "{SERVER}" + api::promotionPicture("");
            for (auto at = doc.find(from); at != std::string::npos; at = doc.find(from, at + to.size()))
                doc.replace(at, from.size(), to);
            engine::Files::writeAtomic((data / "promotion" / "document.json").string(), doc);
        }
    }
    if (!fs::exists(data / "adverts" / "adverts.json") && fs::exists(content / "Ads" / "house.json")) {
        fs::create_directories(data / "adverts", ec);
        copyPictures(content / "Ads", data / "adverts");
        fs::copy_file(content / "Ads" / "house.json", data / "adverts" / "adverts.json", ec);
    }
}

struct ServicesServer::Impl {
    Options options;
    Db db;
    SignInThrottle throttle;
    KeptViews boardViews;
    BoundedHttpServer http;
    // After the database, so it stops (and stops posting) before the database closes.
    std::unique_ptr<ReplayChecks> checks;

    explicit Impl(Options o)
        : options(std::move(o)),
          db(options.database.empty() ? databasePath(options.dataDir) : (dataFolder(options.dataDir), options.database),
             options.sessions),
          throttle(options.signIns),
          http(limits(options))
    {
        checks = std::make_unique<ReplayChecks>(
            options.dataDir,
            std::make_unique<ChildProcessVerifier>(options.verifier, (std::filesystem::path(options.dataDir) / "checking").string(),
                                                   options.verifyTimeout),
            options.verifyJobs, [this](const std::string& board, std::int64_t account, std::int64_t score) {
                db.reportScore(board, account, score);
            });
        if (!options.contentDir.empty())
            seedFrom(options.contentDir, options.dataDir);
        routes();
    }

    // The folder holds every password hash and save: its owner's alone, whatever the umask.
    static std::string databasePath(const std::string& dir)
    {
        dataFolder(dir);
        return (std::filesystem::path(dir) / "services.db").string();
    }
    static void dataFolder(const std::string& dir)
    {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_directory(dir, ec) || ::chmod(dir.c_str(), 0700) != 0)
            throw std::runtime_error("cannot use data folder " + dir);
    }

    static BoundedHttpServer::Limits limits(const Options& o)
    {
        const int threads = std::max(2, o.threads);
        const int cap = std::max(1, std::min(threads - 1, o.maxConnections > 0 ? o.maxConnections : threads - threads / 8));
        return {o.requestTimeout, o.idleTimeout, static_cast<std::size_t>(cap)};
    }

    // A score with its replay. Read here first: a damaged file is a bad request; a replay of
    // another board or claiming another score is forged, kept and counted as refused; anything
    // else waits for its check (202).
    void submitReplay(const httplib::Request& req, httplib::Response& res, std::int64_t account)
    {
        const std::string board = req.matches[1].str();
        const std::string v = req.has_param(key::SCORE) ? req.get_param_value(key::SCORE) : "";
        if (v.empty() || v.size() > 15 || !std::all_of(v.begin(), v.end(), ::isdigit)) {
            refuse(res, 400, "score: a whole number from 0");
            return;
        }
        const std::int64_t score = std::stoll(v);
        ReplayFile file;
        if (const std::string fault = ReplayFile::read({req.body.begin(), req.body.end()}, file); !fault.empty()) {
            answer(res, 400, {{key::ERROR, "replay: " + fault}});
            return;
        }
        std::string forged;
        if (file.mode != ReplayFile::STAGE || board != api::stageBoard(static_cast<int>(file.level)))
            forged = std::string("the replay is of ") + ReplayFile::modeName(file.mode) + " " + std::to_string(file.level) +
                     ", not of board " + board;
        else if (file.claim.score != score)
            forged = "the replay claims " + std::to_string(file.claim.score) + ", the submission " + std::to_string(score);
        if (!forged.empty()) {
            const auto sub = checks->refuse(account, board, score, forged);
            answer(res, 422, {{key::ID, sub.id}, {key::STATE, "refused"}, {key::REASON, forged}});
            return;
        }
        const auto sub = checks->submit(account, board, score, {req.body.begin(), req.body.end()});
        answer(res, 202, {{key::ID, sub.id}, {key::STATE, "checking"}});
    }

    // Who sent the request: the peer, or behind the trusted proxy the address it appended last.
    std::string clientAddress(const httplib::Request& req) const
    {
        if (options.trustedProxy.empty() || req.remote_addr != options.trustedProxy ||
            !req.has_header("X-Forwarded-For"))
            return req.remote_addr;
        const std::string chain = req.get_header_value("X-Forwarded-For");
        std::string last = chain.substr(chain.rfind(',') == std::string::npos ? 0 : chain.rfind(',') + 1);
        last.erase(0, last.find_first_not_of(" \t"));
        last.erase(last.find_last_not_of(" \t") + 1);
        return last.empty() ? req.remote_addr : last;
    }

    void throttled(const std::string& address, httplib::Response& res, std::chrono::milliseconds wait, const char* why)
    {
        if (throttle.worthLogging(address))
            engine::Log::warn("serve: throttling sign-ins from ", address, " (", why, ")");
        res.set_header("Retry-After", std::to_string(retryAfterSeconds(wait)));
        refuse(res, 429, why);
    }

    // The account behind the request's token, or null after answering 401.
    std::optional<Db::AccountId> account(const httplib::Request& req, httplib::Response& res)
    {
        auto token = bearer(req);
        auto id = token ? db.sessionAccount(*token) : std::nullopt;
        if (!id)
            refuse(res, 401, "sign in first");
        return id;
    }

    // A file the operator placed under dataDir/<folder>; `name` already matched the route's
    // pattern (letters, digits, '_', '-', one extension), so it cannot name another folder, and
    // neither the folder nor the file is followed if it is a symbolic link.
    void serveFile(const char* folder, const std::string& name, httplib::Response& res)
    {
        auto bytes = readServedFile(folder, name);
        if (!bytes) {
            refuse(res, 404, "not found");
            return;
        }
        res.status = 200;
        res.set_content(std::move(*bytes), contentTypeOf(name));
    }

    std::optional<std::string> readServedFile(const char* folder, const std::string& name) const
    {
        struct Fd {
            int fd;
            ~Fd()
            {
                if (fd >= 0)
                    ::close(fd);
            }
        };
        const Fd data{::open(options.dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        const Fd dir{data.fd < 0 ? -1 : ::openat(data.fd, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        const Fd file{dir.fd < 0 ? -1 : ::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat st{};
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) > static_cast<std::uint64_t>(engine::ReadLimit::ASSET))
            return std::nullopt;
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    void routes()
    {
        http.set_payload_max_length(MAX_CLOUD_FILE);
        // What the Keep-Alive header tells clients; BoundedHttpServer keeps to both.
        http.set_keep_alive_max_count(1000);
        http.set_keep_alive_timeout(std::max<time_t>(1, static_cast<time_t>(options.idleTimeout.count() / 1000)));
        const int threads = std::max(2, options.threads);
        http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
        http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                // Method and route only: headers (the token) and bodies never reach the log.
                engine::Log::error("serve: ", req.method, " ", req.path, " failed: ", e.what());
            } catch (...) {
                engine::Log::error("serve: ", req.method, " ", req.path, " failed");
            }
            refuse(res, 500, "internal error");
        });

        // Before any body is read: its cap, and its framing.
        http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            const std::size_t cap =
                req.method == "PUT" && std::regex_match(req.path, cloudFilePath()) ? MAX_CLOUD_FILE : MAX_SMALL_BODY;
            BoundedHttpServer::limitBody(wireCap(cap));
            if (ambiguousLength(req, res))
                return httplib::Server::HandlerResponse::Handled;
            if (const auto length = req.has_header("Content-Length") ? std::stoull(req.get_header_value("Content-Length")) : 0;
                length > cap) {
                refuseAndClose(res, 413, "body too large", length <= 2 * MAX_CLOUD_FILE ? length : 0);
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // A request whose reading was cut: httplib answers 400 for any failed read; say why.
        http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            switch (BoundedHttpServer::cut()) {
            case BoundedHttpServer::Cut::NONE:
                return httplib::Server::HandlerResponse::Unhandled;
            case BoundedHttpServer::Cut::BODY_TOO_LARGE:
                refuseAndClose(res, 413, "body too large");
                break;
            case BoundedHttpServer::Cut::TIMED_OUT:
                refuseAndClose(res, 408, "request too slow");
                break;
            case BoundedHttpServer::Cut::HEAD_TOO_LARGE:
                refuseAndClose(res, 431, "headers too large");
                break;
            case BoundedHttpServer::Cut::BAD_HEAD:
                refuseAndClose(res, 400, "malformed request");
                break;
            }
            return httplib::Server::HandlerResponse::Handled;
        }));

        http.Get(api::HEALTH, [](const httplib::Request&, httplib::Response& res) { answer(res, 200, {{key::OK, true}}); });

        http.Post(api::SIGN_IN, [this](const httplib::Request& req, httplib::Response& res) {
            auto body = smallObject(req, res);
            if (!body)
                return;
            const auto [name, password] = api::readSignIn(*body);
            if (!goodAccountName(name) || password.size() < 8 || password.size() > 256) {
                refuse(res, 400, "an account name (letters, digits, _-.@, at most 64) and a password of 8 to 256 "
                                 "characters");
                return;
            }
            // A waiting attempt is refused before its password is looked at.
            const std::string address = clientAddress(req);
            if (const auto wait = throttle.admit(address, name); wait.count() > 0) {
                throttled(address, res, wait, "too many wrong passwords");
                return;
            }
            const auto creationWait = throttle.creationWait(address);
            const Db::SignIn in = db.signIn(name, password, creationWait.count() == 0);
            if (in.result == Db::SignIn::NOT_CREATED) {
                throttle.withdrawn(address, name);
                throttled(address, res, creationWait, "too many new accounts");
                return;
            }
            if (in.result == Db::SignIn::WRONG_PASSWORD) {
                refuse(res, 401, "wrong password");
                return;
            }
            if (in.result == Db::SignIn::CREATED)
                throttle.created(address);
            throttle.succeeded(address, name);
            answer(res, 200,
                   api::SignInAnswer{db.openSession(in.account), std::to_string(in.account), name,
                                     in.result == Db::SignIn::CREATED});
        });

        http.Post(api::SIGN_OUT, [this](const httplib::Request& req, httplib::Response& res) {
            if (auto token = bearer(req))
                db.closeSession(*token);
            res.status = 204;
        });

        // Who a token belongs to: how the cloud store turns the game services' code into its user.
        http.Get(api::ME, [this](const httplib::Request& req, httplib::Response& res) {
            auto id = account(req, res);
            if (!id)
                return;
            answer(res, 200, api::MeAnswer{std::to_string(*id), db.accountName(*id)});
        });

        // The cloud file: "user/<player>/userInfo.json", the signed-in player's own only.
        const char* cloudFile = api::CLOUD_FILE_ROUTE;
        auto ownFile = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<Db::AccountId> {
            auto id = account(req, res);
            if (!id)
                return std::nullopt;
            if (req.matches[1].str() != std::to_string(*id)) {
                refuse(res, 403, "not your file");
                return std::nullopt;
            }
            return id;
        };
        http.Get(cloudFile, [this, ownFile](const httplib::Request& req, httplib::Response& res) {
            auto id = ownFile(req, res);
            if (!id)
                return;
            auto data = db.readCloudFile(*id);
            if (!data) {
                refuse(res, 404, "object not found");
                return;
            }
            res.status = 200;
            res.set_content(std::move(*data), "application/json");
        });
        http.Put(cloudFile, [this, ownFile](const httplib::Request& req, httplib::Response& res) {
            auto id = ownFile(req, res);
            if (!id)
                return;
            if (req.body.empty()) {
                refuse(res, 400, "empty file");
                return;
            }
            // The transport stopped reading a little past the cap; a chunked body can still be
            // over it by its framing's allowance.
            if (req.body.size() > MAX_CLOUD_FILE) {
                refuse(res, 413, "body too large");
                return;
            }
            db.writeCloudFile(*id, req.body);
            res.status = 204;
        });

        http.Get(api::ACHIEVEMENTS, [this](const httplib::Request& req, httplib::Response& res) {
            auto id = account(req, res);
            if (!id)
                return;
            json list = json::array();
            for (const auto& a : db.achievements(*id))
                list.push_back(api::AchievementRow{a.id, a.steps, a.unlocked, a.unlockedAt});
            answer(res, 200, {{key::ACHIEVEMENTS, list}});
        });
        http.Post(api::ACHIEVEMENT_UNLOCK_ROUTE,
                  [this](const httplib::Request& req, httplib::Response& res) {
                      auto id = account(req, res);
                      if (!id)
                          return;
                      db.unlockAchievement(*id, req.matches[1].str());
                      res.status = 204;
                  });
        http.Post(api::ACHIEVEMENT_STEPS_ROUTE,
                  [this](const httplib::Request& req, httplib::Response& res) {
                      auto id = account(req, res);
                      if (!id)
                          return;
                      auto body = smallObject(req, res);
                      if (!body)
                          return;
                      auto steps = api::readSteps(*body);
                      if (!steps || steps->steps < 0 || steps->steps > 1'000'000'000) {
                          refuse(res, 400, "steps: a whole number from 0");
                          return;
                      }
                      db.setAchievementSteps(*id, req.matches[1].str(), static_cast<int>(steps->steps));
                      res.status = 204;
                  });

        const char* board = api::LEADERBOARD_ROUTE;
        http.Post(api::LEADERBOARD_SCORES_ROUTE, [this](const httplib::Request& req, httplib::Response& res) {
            auto id = account(req, res);
            if (!id)
                return;
            auto body = smallObject(req, res);
            if (!body)
                return;
            // Checked as the number it was sent as: 2^63 and up would wrap as a signed one.
            auto score = body->find(key::SCORE);
            const bool inRange = score != body->end() &&
                                 ((score->is_number_unsigned() && score->get<std::uint64_t>() <= MAX_SCORE) ||
                                  (score->is_number_integer() && !score->is_number_unsigned() &&
                                   score->get<std::int64_t>() >= 0 &&
                                   static_cast<std::uint64_t>(score->get<std::int64_t>()) <= MAX_SCORE));
            if (!inRange) {
                refuse(res, 400, "score: a whole number from 0 to 2^53");
                return;
            }
            db.reportScore(req.matches[1].str(), *id, score->get<std::int64_t>());
            res.status = 204;
        });
        http.Get(board, [this](const httplib::Request& req, httplib::Response& res) {
            auto id = account(req, res);
            if (!id)
                return;
            int limit = api::LIMIT_DEFAULT;
            if (req.has_param(api::LIMIT)) {
                const std::string v = req.get_param_value(api::LIMIT);
                if (v.empty() || v.size() > 3 || !std::all_of(v.begin(), v.end(), ::isdigit)) {
                    refuse(res, 400, "limit: 1 to 100");
                    return;
                }
                limit = std::clamp(std::stoi(v), api::LIMIT_MIN, api::LIMIT_MAX);
            }
            // The caller's scores still being proved by their replays: the board says "checking".
            // Those live in the checks' own file, which the stamp does not follow, so only a view
            // with nothing being checked is kept or given back.
            const std::string name = req.matches[1].str();
            int checking = 0;
            for (const auto& sub : checks->mine(static_cast<std::int64_t>(*id), name))
                checking += sub.state == ReplayChecks::State::CHECKING || sub.state == ReplayChecks::State::PENDING;
            // The stamp before the read: a commit after it moves the stamp past what is kept.
            const std::optional<std::uint64_t> stamp = checking ? std::nullopt : db.changeStamp();
            const std::string kept = name + '\n' + std::to_string(limit) + '\n' + std::to_string(*id);
            if (auto view = stamp ? boardViews.find(*stamp, kept) : std::nullopt) {
                res.status = 200;
                res.set_content(std::move(*view), "application/json");
                return;
            }
            const auto b = db.leaderboard(name, limit, *id);
            auto entry = [](const Db::Entry& e) {
                return json(api::BoardRow{e.rank, std::to_string(e.account), e.player, e.score});
            };
            json top = json::array();
            for (const auto& e : b.top)
                top.push_back(entry(e));
            answer(res, 200, {{key::TOP, top}, {key::MINE, b.mine ? entry(*b.mine) : json(nullptr)}, {key::ENTRIES, b.entries},
                              {key::CHECKING, checking}});
            if (stamp)
                boardViews.keep(*stamp, kept, res.body);
        });
        http.Post(api::LEADERBOARD_REPLAYS_ROUTE, [this](const httplib::Request& req, httplib::Response& res) {
            auto id = account(req, res);
            if (!id)
                return;
            submitReplay(req, res, static_cast<std::int64_t>(*id));
        });
        http.Get(api::LEADERBOARD_REPLAYS_ROUTE, [this](const httplib::Request& req, httplib::Response& res) {
            auto id = account(req, res);
            if (!id)
                return;
            json list = json::array();
            for (const auto& sub : checks->mine(static_cast<std::int64_t>(*id), req.matches[1].str()))
                list.push_back({{key::ID, sub.id}, {key::SCORE, sub.score}, {key::STATE, ReplayChecks::stateName(sub.state)},
                                {key::REASON, sub.reason}});
            answer(res, 200, {{key::SUBMISSIONS, list}, {key::REFUSED, checks->refusedCount(static_cast<std::int64_t>(*id))}});
        });

        // Operator-provided documents and pictures.
        http.Get(api::PROMOTION, [this](const httplib::Request&, httplib::Response& res) {
            serveFile("promotion", "document.json", res);
            const std::string mark = "{SERVER}";
            for (auto at = res.body.find(mark); res.status == 200 && at != std::string::npos;
                 at = res.body.find(mark, at + options.publicUrl.size()))
                res.body.replace(at, mark.size(), options.publicUrl);
        });
        http.Get(api::PROMOTION_PICTURE_ROUTE,
                 [this](const httplib::Request& req, httplib::Response& res) {
                     serveFile("promotion", req.matches[1].str(), res);
                 });
        http.Get(api::ADVERTS, [this](const httplib::Request&, httplib::Response& res) {
            serveFile("adverts", "adverts.json", res);
        });
        http.Get(api::ADVERT_PICTURE_ROUTE,
                 [this](const httplib::Request& req, httplib::Response& res) {
                     serveFile("adverts", req.matches[1].str(), res);
                 });
    }
};

ServicesServer::ServicesServer(Options options) : _impl(std::make_unique<Impl>(std::move(options))) {}
ServicesServer::~ServicesServer() { stop(); }

int ServicesServer::bind(const std::string& host, int port)
{
    const int bound = port == 0 ? _impl->http.bind_to_any_port(host) : (_impl->http.bind_to_port(host, port) ? port : -1);
    if (bound > 0)
        _impl->http.widenBacklog();
    if (bound > 0 && _impl->options.publicUrl.empty()) {
        const bool v6 = host.find(':') != std::string::npos;
        _impl->options.publicUrl = "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(bound);
    }
    return bound;
}

bool ServicesServer::run() { return _impl->http.listen_after_bind(); }

std::string ServicesServer::storage() const { return _impl->db.describe(); }
void ServicesServer::drainReplayChecks() { _impl->checks->drain(); }

void ServicesServer::stop()
{
    if (_impl)
        _impl->http.stop();
}

} // namespace server
