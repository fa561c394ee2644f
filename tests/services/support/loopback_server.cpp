/*
 * Answers HTTP requests on the loopback address for three service protocols, backed by in-memory
 * stores and functions registered by a test. Each routed request passes through Serve, which
 * records it, applies a matching fault and otherwise hands it to the database, function or cloud
 * handler. The handlers run on the HTTP library's threads while the test changes settings from its
 * own, so the shared settings, sessions, faults and records sit behind one mutex. Cloud calls
 * other than the login need the ticket that a login returned.
 */
#include "tests/services/support/loopback_server.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/core/bounded_json.h"
#include "services/core/text_safety.h"

namespace services::testkit {
namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json";

// Accepts both letter cases, so 'b' and 'B' both give 11. The -1 for other characters lets the
// caller tell a broken escape from a zero digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict percent-decoding of one path segment; nothing for a broken escape.
std::optional<std::string> DecodeSegment(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the percent sign. "%4" has size 2 and fails at 0 + 2 >= 2,
        // while "%41" has size 3 and decodes to 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment then steps past the percent sign.
        i += 2;
    }
    return out;
}

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(DumpJson(body), kJson);
}

// The database protocol's error shape, with a plain string under "error". Function and cloud
// errors are built separately because their bodies are structured differently.
void ReplyError(httplib::Response& res, int status, const std::string& message) {
    Reply(res, status, json{{"error", message}});
}

// The ticket is a "T" followed by four random numbers in decimal, so it holds only letters and
// digits and fits a header unescaped. It is never empty, which ServeCloud relies on when the
// header is missing.
std::string NewTicket() {
    std::random_device entropy;
    std::string ticket = "T";
    for (int i = 0; i < 4; ++i)
        ticket += std::to_string(entropy());
    return ticket;
}

}  // namespace

class LoopbackServer::Impl {
public:
    Impl() : tree_(":memory:"), accounts_(":memory:") {
        // Equal to the size that ServeDatabase allows the JSON parser, so a database body is held
        // to the same bound in both places.
        server_.set_payload_max_length(16 * 1024 * 1024);
        // An idle kept-alive connection occupies a server thread, so a short timeout keeps
        // shutdown from waiting long on clients that stay connected.
        server_.set_keep_alive_timeout(1);
        server_.set_tcp_nodelay(true);
        const auto database = [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, [this](const httplib::Request& r, httplib::Response& s) { ServeDatabase(r, s); });
        };
        // The pattern matches "/db" itself or anything below "/db/", so the root is addressed as
        // "/db/.json" and not "/db.json". Paths that match no route never reach Serve and are
        // therefore not recorded.
        server_.Get(R"(/db(/.*)?)", database);
        server_.Put(R"(/db(/.*)?)", database);
        server_.Patch(R"(/db(/.*)?)", database);
        server_.Post(R"(/db(/.*)?)", database);
        server_.Delete(R"(/db(/.*)?)", database);
        server_.Post(R"(/functions/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            Serve(req, res, [this](const httplib::Request& r, httplib::Response& s) { ServeFunction(r, s); });
        });
        server_.Post(R"(/cloud/Client/([A-Za-z]+))", [this](const httplib::Request& req,
                                                            httplib::Response& res) {
            Serve(req, res, [this](const httplib::Request& r, httplib::Response& s) { ServeCloud(r, s); });
        });
        // Binding happens before the thread starts, so the port is known by the time the
        // constructor returns and Url() can be used at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the server really listens. Otherwise a test could send its first request too
        // early, or the destructor could call stop() before there is a running loop to stop.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Shuts down in a fixed order: raise the flag, wake the requests held by a delay fault, stop
    // listening, then join. Without the wake-up the join would wait for the rest of each delay,
    // and without the join handlers could still use members that are being destroyed.
    ~Impl() {
        {
            // The flag is set under the mutex so that a waiting request cannot check it, miss the
            // notification and then sleep for its whole delay.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_.stop();
        thread_.join();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The two stores are handed out by reference through Tree() and Accounts() and are not covered
    // by the mutex below.
    TreeStore tree_;
    AccountStore accounts_;

    // Guards the fields from here to requests_, and stopping_ as well. It is not recursive, so
    // Serve releases it before calling a handler, which locks it again.
    mutable std::mutex mutex_;
    // While this is empty the check is skipped; the bearer token and title id below work the same
    // way.
    std::string databaseAuth_;
    std::string functionsBearer_;
    std::string titleId_;
    std::map<std::string, FunctionHandler> functions_;
    std::map<std::string, LocalCloudFunction> cloudFunctions_;
    std::map<std::string, std::string> sessions_;  // ticket -> player id
    struct Planned {
        std::string pathPart;
        Fault fault;
        int times;
    };
    // Kept in the order of injection; the first entry whose path part matches is the one applied.
    std::vector<Planned> faults_;
    std::vector<RecordedRequest> requests_;

private:
    // Common path of all routes. The request is recorded before a fault is chosen, so requests
    // answered by a fault show up in Requests() too.
    template <class Handler>
    void Serve(const httplib::Request& req, httplib::Response& res, Handler&& handler) {
        RecordedRequest record{req.method, req.target, {}, req.body};
        // A header that occurs more than once keeps the last value seen, since the record holds
        // one value per name.
        for (const auto& [name, value] : req.headers)
            record.headers[name] = value;
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(record));
            for (auto it = faults_.begin(); it != faults_.end(); ++it) {
                if (req.path.find(it->pathPart) == std::string::npos) continue;
                fault = it->fault;
                // The fault was copied above because erasing destroys the entry, and the break
                // below keeps the invalid iterator from being advanced. With times 2, the first
                // match lowers it to 1 and the second to 0, which removes it. A count that does
                // not start above zero is never lowered.
                if (it->times > 0 && --it->times == 0) faults_.erase(it);
                break;
            }
        }
        if (fault && fault->delay.count() > 0) {
            std::unique_lock lock(mutex_);
            // Waiting releases the mutex, so other requests go on meanwhile. A fault with nothing
            // but a delay falls through to the normal handler afterwards.
            stopped_.wait_for(lock, fault->delay, [this] { return stopping_; });
            if (stopping_) return;
        }
        // When a fault sets several answers, the status wins over malformed JSON, and that wins
        // over the oversized body. The delay combines with any of them.
        if (fault && fault->status != 0) {
            res.status = fault->status;
            res.set_content(fault->body, kJson);
        } else if (fault && fault->malformedJson) {
            res.status = 200;
            res.set_content("{\"value\": [1, 2,", kJson);
        } else if (fault && fault->oversizedBytes > 0) {
            res.status = 200;
            // The body is a run of the digit 1, which has the form of a JSON number, so its size
            // is what sets it apart and not its syntax.
            const std::size_t total = fault->oversizedBytes;
            if (fault->chunked) {
                // The provider runs after Serve has returned, so it owns copies of the total and
                // of its progress. With a total of 100000 it writes 65536 bytes and then 34464.
                res.set_chunked_content_provider(
                    kJson, [total, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                        static const std::string chunk(64 * 1024, '1');
                        while (sent < total) {
                            const std::size_t n = std::min(chunk.size(), total - sent);
                            // A failed write means the client has stopped reading; returning false
                            // ends the transfer instead of looping on.
                            if (!sink.write(chunk.data(), n)) return false;
                            sent += n;
                        }
                        sink.done();
                        return true;
                    });
            } else {
                res.set_content(std::string(total, '1'), kJson);
            }
        } else {
            handler(req, res);
        }
    }

    // Turns the raw target into a tree path. "/db/a%20b/c.json?print=silent" loses its query,
    // prefix and suffix and becomes the keys "a b" and "c". Splitting comes before decoding, so an
    // escaped slash does not act as a separator.
    std::optional<DbPath> DatabasePath(const httplib::Request& req) const {
        std::string_view target = req.target;
        target = target.substr(0, target.find('?'));
        if (target.rfind("/db", 0) != 0) return std::nullopt;
        target.remove_prefix(3);
        constexpr std::string_view kSuffix = ".json";
        if (target.size() < kSuffix.size() || target.substr(target.size() - kSuffix.size()) != kSuffix) {
            return std::nullopt;
        }
        target.remove_suffix(kSuffix.size());
        // For "/db/.json" only the slash is left here; removing it skips the loop and gives the
        // root path.
        if (!target.empty() && target.front() == '/') target.remove_prefix(1);
        DbPath path;
        while (!target.empty()) {
            const std::size_t slash = target.find('/');
            const auto key = DecodeSegment(target.substr(0, slash));
            if (!key) return std::nullopt;
            path = path.Child(*key);
            if (slash == std::string_view::npos) break;
            // A trailing slash leaves nothing more to read and adds no key, while a doubled slash
            // yields an empty key that IsValid has to judge.
            target.remove_prefix(slash + 1);
        }
        if (!path.IsValid()) return std::nullopt;
        return path;
    }

    void ServeDatabase(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex_);
            if (!databaseAuth_.empty() && req.get_param_value("auth") != databaseAuth_) {
                ReplyError(res, 401, "Permission denied");
                return;
            }
        }
        const auto path = DatabasePath(req);
        if (!path) {
            ReplyError(res, 400, "Invalid path");
            return;
        }
        const bool silent = req.get_param_value("print") == "silent";
        // Shared ending of all writes: an invalid argument becomes 400, other failures 500, and a
        // silent request gets 204 without a body. The echo is what the client sent, so a PATCH
        // returns its own fields and not the merged value.
        auto written = [&](const ServiceResult& result, const json& echo) {
            if (!result.Ok()) {
                ReplyError(res, result.status == ServiceStatus::InvalidArgument ? 400 : 500, result.message);
            } else if (silent) {
                res.status = 204;
            } else {
                Reply(res, 200, echo);
            }
        };
        if (req.method == "GET") {
            std::vector<std::pair<std::string, std::string>> params(req.params.begin(), req.params.end());
            std::string error;
            const auto query = DbQuery::FromParams(params, &error);
            if (!query) {
                ReplyError(res, 400, error);
                return;
            }
            json value;
            const ServiceResult result = tree_.Get(*path, *query, value);
            if (!result.Ok()) {
                ReplyError(res, 500, result.message);
            } else {
                Reply(res, 200, value);
            }
            return;
        }
        if (req.method == "DELETE") {
            // Deleting is writing null at the path, and the reply echoes that null.
            written(tree_.Set(*path, json()), json());
            return;
        }
        json body;
        if (!ParseJsonBounded(req.body, body, {16 * 1024 * 1024, 64})) {
            ReplyError(res, 400, "Invalid data; couldn't parse JSON object, array, or value.");
            return;
        }
        if (req.method == "PUT") {
            written(tree_.Set(*path, body), body);
        } else if (req.method == "PATCH") {
            written(tree_.Update(*path, body), body);
        } else {
            // A POST lets the tree choose the child key and returns that key under "name" in place
            // of the data.
            std::string key;
            const ServiceResult result = tree_.Push(*path, body, key);
            written(result, json{{"name", key}});
        }
    }

    // Checks run in the order token, body, name, so a malformed body sent to an unregistered
    // function gets 400 and not 404.
    void ServeFunction(const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        FunctionHandler handler;
        {
            std::lock_guard lock(mutex_);
            if (!functionsBearer_.empty() &&
                req.get_header_value("Authorization") != "Bearer " + functionsBearer_) {
                Reply(res, 401,
                      json{{"error", {{"status", "UNAUTHENTICATED"}, {"message", "Unauthenticated"}}}});
                return;
            }
            const auto found = functions_.find(name);
            // The handler is copied under the lock and called after it is released. A slow handler
            // then does not block other requests, and one that calls back into the server's
            // setters does not deadlock.
            if (found != functions_.end()) handler = found->second;
        }
        json body;
        // The "data" key has to be present, but its value may be null and is passed on as it is.
        if (!ParseJsonBounded(req.body, body) || !body.is_object() || !body.contains("data")) {
            Reply(res, 400, json{{"error", {{"status", "INVALID_ARGUMENT"}, {"message", "Bad Request"}}}});
            return;
        }
        if (!handler) {
            Reply(res, 404, json{{"error", {{"status", "NOT_FOUND"}, {"message", "Not Found"}}}});
            return;
        }
        Reply(res, 200, json{{"result", handler(body["data"])}});
    }

    // The code is used both as HTTP status and in the body. Everything except 401 is labelled
    // "BadRequest", 404 and 500 included, and errorCode is constant, so clients have to tell
    // failures apart by "error" or "code".
    static void CloudError(httplib::Response& res, int code, const std::string& error,
                           const std::string& message) {
        Reply(res, code,
              json{{"code", code},
                   {"status", code == 401 ? "Unauthorized" : "BadRequest"},
                   {"error", error},
                   {"errorCode", 1000},
                   {"errorMessage", message}});
    }

    static void CloudOk(httplib::Response& res, json data) {
        Reply(res, 200, json{{"code", 200}, {"status", "OK"}, {"data", std::move(data)}});
    }

    // Login comes before the ticket check because it is what issues tickets. The remaining calls
    // are matched after that check, so an unknown call gives 401 without a valid ticket and 404
    // with one.
    void ServeCloud(const httplib::Request& req, httplib::Response& res) {
        const std::string call = req.matches[1];
        json body;
        if (!ParseJsonBounded(req.body, body) || !body.is_object()) {
            CloudError(res, 400, "InvalidParams", "Invalid input parameters");
            return;
        }
        if (call == "LoginWithCustomID") {
            {
                std::lock_guard lock(mutex_);
                // A missing TitleId reads as null, which differs from any string, so it is
                // rejected like a wrong one.
                if (!titleId_.empty() && body.value("TitleId", json()) != titleId_) {
                    CloudError(res, 400, "InvalidTitleId", "Invalid title id");
                    return;
                }
            }
            // Read as plain JSON first, because asking for a string directly would throw when the
            // client sends another type.
            const json customId = body.value("CustomId", json());
            if (!customId.is_string()) {
                CloudError(res, 400, "InvalidParams", "CustomId missing");
                return;
            }
            const CloudLoginResult login =
                accounts_.Login(customId.get<std::string>(), body.value("CreateAccount", false));
            if (login.status == ServiceStatus::NotFound) {
                CloudError(res, 400, "AccountNotFound", "User not found");
                return;
            }
            if (!login.Ok()) {
                CloudError(res, 500, "InternalServerError", login.message);
                return;
            }
            const std::string ticket = NewTicket();
            {
                std::lock_guard lock(mutex_);
                // Each login adds a ticket and none is removed, so earlier tickets of the same
                // player keep working.
                sessions_[ticket] = login.playerId;
            }
            CloudOk(res, json{{"PlayFabId", login.playerId},
                              {"SessionTicket", ticket},
                              {"NewlyCreated", login.newlyCreated}});
            return;
        }

        std::string playerId;
        {
            std::lock_guard lock(mutex_);
            // A missing header reads as an empty string, which matches no session because every
            // ticket starts with "T".
            const auto session = sessions_.find(req.get_header_value("X-Authorization"));
            if (session == sessions_.end()) {
                CloudError(res, 401, "NotAuthenticated", "This API method requires a valid session ticket");
                return;
            }
            playerId = session->second;
        }
        if (call == "ExecuteCloudScript") {
            // The type is tested before the string is read, since value() throws on a mismatch. A
            // missing or non-string name becomes empty and goes through the lookup like any other.
            const std::string name =
                body.value("FunctionName", json("")).is_string() ? body.value("FunctionName", "") : "";
            LocalCloudFunction function;
            {
                std::lock_guard lock(mutex_);
                const auto found = cloudFunctions_.find(name);
                // An unknown name leaves the function empty and still goes to
                // RunLocalCloudFunction, whose result decides the reply. The copy lets the
                // function run without the lock held.
                if (found != cloudFunctions_.end()) function = found->second;
            }
            const FunctionResult result =
                RunLocalCloudFunction(function, body.value("FunctionParameter", json()), accounts_, playerId);
            json data{{"FunctionName", name}, {"Revision", 1}, {"Logs", json::array()}};
            // A failing function is still an HTTP 200: the failure travels inside "data" under
            // "Error". A null result leaves out "FunctionResult" altogether.
            if (!result.Ok()) {
                data["Error"] = {{"Error", result.message == "CloudScriptNotFound" ? "CloudScriptNotFound"
                                                                                   : "JavascriptException"},
                                 {"Message", result.message}};
            } else if (!result.result.IsNull()) {
                data["FunctionResult"] = result.result.Get();
            }
            CloudOk(res, std::move(data));
        } else if (call == "GetUserData") {
            std::vector<std::string> keys;
            if (body.contains("Keys") && body["Keys"].is_array()) {
                for (const json& key : body["Keys"]) {
                    // Entries that are not strings are skipped. If "Keys" is missing or holds no
                    // strings, the store is asked with an empty list.
                    if (key.is_string()) keys.push_back(key.get<std::string>());
                }
            }
            const UserDataResult data = accounts_.GetUserData(playerId, keys);
            json records = json::object();
            for (const auto& [key, record] : data.data) {
                records[key] = {
                    {"Value", record.value}, {"LastUpdated", record.lastUpdated}, {"Permission", "Private"}};
            }
            CloudOk(res, json{{"Data", records}, {"DataVersion", 1}});
        } else if (call == "UpdateUserData") {
            std::map<std::string, std::string> values;
            if (body.contains("Data") && body["Data"].is_object()) {
                for (const auto& [key, value] : body["Data"].items()) {
                    // Values that are not strings, null included, are dropped without an error, so
                    // they neither change nor delete a record.
                    if (value.is_string()) values[key] = value.get<std::string>();
                }
            }
            const ServiceResult result = accounts_.UpdateUserData(playerId, values);
            if (!result.Ok()) {
                CloudError(res, 500, "InternalServerError", result.message);
                return;
            }
            CloudOk(res, json{{"DataVersion", 2}});
        } else {
            CloudError(res, 404, "APINotFound", "No such API");
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Used with mutex_ and stopping_ to cut delay faults short at shutdown.
    std::condition_variable stopped_;
    bool stopping_ = false;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
LoopbackServer::~LoopbackServer() = default;

std::string LoopbackServer::Url() const {
    return impl_->Url();
}

TreeStore& LoopbackServer::Tree() {
    return impl_->tree_;
}

AccountStore& LoopbackServer::Accounts() {
    return impl_->accounts_;
}

void LoopbackServer::RequireDatabaseAuth(std::string token) {
    // Takes effect for requests checked from now on, so settings can change while the server is
    // running.
    std::lock_guard lock(impl_->mutex_);
    impl_->databaseAuth_ = std::move(token);
}

void LoopbackServer::RequireFunctionsBearer(std::string token) {
    std::lock_guard lock(impl_->mutex_);
    impl_->functionsBearer_ = std::move(token);
}

void LoopbackServer::SetFunction(const std::string& name, FunctionHandler handler) {
    std::lock_guard lock(impl_->mutex_);
    impl_->functions_[name] = std::move(handler);
}

void LoopbackServer::SetCloudFunction(const std::string& name, LocalCloudFunction function) {
    std::lock_guard lock(impl_->mutex_);
    impl_->cloudFunctions_[name] = std::move(function);
}

void LoopbackServer::SetTitleId(std::string titleId) {
    std::lock_guard lock(impl_->mutex_);
    impl_->titleId_ = std::move(titleId);
}

void LoopbackServer::InjectFault(std::string pathPart, Fault fault, int times) {
    std::lock_guard lock(impl_->mutex_);
    // Appended at the end, so when two faults match the same path the earlier one has to be used
    // up before this one applies.
    impl_->faults_.push_back({std::move(pathPart), std::move(fault), times});
}

void LoopbackServer::ClearFaults() {
    std::lock_guard lock(impl_->mutex_);
    impl_->faults_.clear();
}

// Returns a copy, which the test can go through while further requests are being recorded.
std::vector<RecordedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(impl_->mutex_);
    return impl_->requests_;
}

void LoopbackServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex_);
    impl_->requests_.clear();
}

}  // namespace services::testkit
