/*
 * Runs HTTP GET requests in the background of the game's frames, using a single libcurl multi
 * handle. SendWebRequest passes a request to HttpClient::Start, which sets up a transfer and keeps
 * the request alive in a shared map. A frame hook calls Poll, which moves the transfers forward;
 * libcurl meanwhile passes headers and body to the request through the write callbacks. A finished
 * transfer is first removed from the map and then reported through Finish, the one place where a
 * result is set.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

namespace eng::net {
namespace {

constexpr long kMaxRedirects = 5;

// The cast to unsigned char in the lambda's parameter matters, as std::tolower is undefined for
// negative char values.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool HasHttpScheme(std::string_view url) {
  std::string lower = Lower(url.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

struct ClientState {
  CURLM* multi = nullptr;
  // Owns each request while its transfer exists. libcurl holds only raw pointers to the request,
  // so an entry must not go before its handle is cleaned up.
  std::unordered_map<CURL*, std::shared_ptr<HttpRequest>> running;
  bool network_off = false;
  std::vector<std::shared_ptr<HttpRequest>> refused;  // sent while the network is off
  Engine* hooked_engine = nullptr;
  int hook_id = 0;
};

ClientState& State() {
  static ClientState state;
  return state;
}

// Every engine starts with no transfer running.
[[maybe_unused]] const bool g_reset_registered = eng::OnReset([] {
  // Comes first, since it still needs the refused list and the running map to report each request
  // as aborted.
  HttpClient::AbortAll();
  State().network_off = false;
  State().refused.clear();
  // Forgetting the engine makes the next one get its own hook, even if it is created at the same
  // address.
  State().hooked_engine = nullptr;
  State().hook_id = 0;
});

void EnsureFrameHook() {
  Engine* engine = Engine::Current();
  auto& st = State();
  // Adds one hook per engine. Without a current engine nothing is hooked, and the next call to
  // Start tries again.
  if (!engine || st.hooked_engine == engine) return;
  st.hooked_engine = engine;
  st.hook_id = engine->AddFrameHook(FramePhase::Input, [] { HttpClient::Poll(); });
}

CURLM* Multi() {
  auto& st = State();
  if (!st.multi) {
    // The global setup must come before any other libcurl call and runs once per process, hence
    // the static.
    static const bool global_init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)global_init;
    st.multi = curl_multi_init();
  }
  return st.multi;
}

}  // namespace

const char* HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::Aborted: return "Aborted";
  }
  return "Unknown";
}

// ---- request ----

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
  // The request must be owned by a shared_ptr, because sending and aborting call shared_from_this.
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

HttpRequest::~HttpRequest() {
  // Freed here and not when the transfer ends, because libcurl reads the list without copying it.
  // The running map keeps the request alive for as long as the handle exists.
  if (header_list_) curl_slist_free_all(static_cast<curl_slist*>(header_list_));
}

void HttpRequest::SetRequestHeader(std::string name, std::string value) {
  request_headers_[std::move(name)] = std::move(value);
}

std::shared_ptr<HttpRequest> HttpRequest::SendWebRequest() {
  auto self = shared_from_this();
  // A second send returns the same request and starts nothing.
  if (sent_) return self;
  sent_ = true;
  std::string error;
  if (!HttpClient::Start(self, &error)) Finish(HttpResult::ConnectionError, 0, error);
  return self;
}

void HttpRequest::Abort() {
  if (isDone()) return;
  // Remove may drop the map's reference, which could be the last; this one keeps the object alive
  // through Finish.
  auto keep = shared_from_this();
  HttpClient::Remove(this);
  Finish(HttpResult::Aborted, 0, "aborted");
}

std::optional<std::string> HttpRequest::GetResponseHeader(std::string_view name) const {
  // Names are stored in lower case, so the lookup ignores the case of the name asked for.
  auto it = headers_.find(Lower(name));
  if (it == headers_.end()) return std::nullopt;
  return it->second;
}

void HttpRequest::Finish(HttpResult result, long code, std::string error) {
  // The first outcome stands. A refused request that is aborted before the next Poll keeps Aborted
  // when Poll tries to finish it.
  if (isDone()) return;
  result_ = result;
  response_code_ = code;
  error_ = std::move(error);
  // A ProtocolError keeps headers and body, so the server's error answer can be read. Other
  // failures drop whatever part had arrived.
  if (result != HttpResult::Success && result != HttpResult::ProtocolError) {
    headers_.clear();
    body_.clear();
  }
  Complete();
}

// ---- client ----

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* req = static_cast<HttpRequest*>(user);
  size_t bytes = size * count;
  // Returning fewer bytes than were offered makes libcurl end the transfer with an error, which is
  // how the size limit takes effect.
  return req->AppendBody(data, bytes) ? bytes : 0;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* req = static_cast<HttpRequest*>(user);
  req->AddHeaderLine(std::string_view(data, size * count));
  return size * count;
}

}  // namespace

bool HttpRequest::AppendBody(const char* data, size_t bytes) {
  if (body_.size() + bytes > max_body_bytes_) {
    // Remembered so that Poll can name the size limit as the cause instead of libcurl's general
    // write error.
    body_too_large_ = true;
    return false;
  }
  body_.append(data, bytes);
  return true;
}

void HttpRequest::AddHeaderLine(std::string_view line) {
  line = Trim(line);
  if (line.empty()) return;
  // A status line opens the headers of a new answer (after a redirect or a 100 Continue).
  if (line.size() >= 5 && Lower(line.substr(0, 5)) == "http/") {
    // Drops what a redirect answer delivered, so only the last answer's headers and body remain.
    headers_.clear();
    body_.clear();
    return;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return;
  // "Content-Type: text/html" is stored as "content-type" with the value "text/html". A header
  // that comes twice keeps its last value, and only the first colon splits the line.
  headers_[Lower(Trim(line.substr(0, colon)))] = std::string(Trim(line.substr(colon + 1)));
}

bool HttpClient::Start(const std::shared_ptr<HttpRequest>& request, std::string* error) {
  if (!HasHttpScheme(request->url_)) {
    *error = "unsupported address: only http and https are fetched";
    return false;
  }
  if (State().network_off) {
    // Reports success here and leaves the failure to the next Poll, so the request ends later, as
    // with a real connection failure, and not inside the send call.
    State().refused.push_back(request);
    EnsureFrameHook();
    return true;
  }
  CURLM* multi = Multi();
  CURL* easy = multi ? curl_easy_init() : nullptr;
  if (!easy) {
    *error = "could not create a transfer";
    return false;
  }
  double timeout = request->timeout_seconds_ > 0 ? request->timeout_seconds_ : HttpRequest::kDefaultTimeoutSeconds;
  // Zero or a negative timeout picks the default, and the cap is one day: 2.5 seconds becomes 2500
  // ms, and the largest value, 86400000 ms, still fits a 32-bit long.
  long timeout_ms = static_cast<long>(std::min(timeout, 86400.0) * 1000.0);

  curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
  // A transfer ended while its name lookup still runs (a game-clock time-out, an abort) must not make
  // the frame wait for the lookup: its resolver thread is left to finish on its own.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
  // Limits both the first address and any redirect target to http and https, so a server cannot
  // redirect to another protocol libcurl knows, such as file.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Checks the certificate chain and, with 2, that the certificate names the host. A mismatch
  // fails the transfer and ends as ConnectionError.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "wordgame/1.0");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WriteHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());

  curl_slist* list = nullptr;
  for (auto& [name, value] : request->request_headers_) {
    std::string line = name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  if (list) {
    // Handed to the request before the handle is added, so the list is freed with the request even
    // if starting fails.
    request->header_list_ = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
  }

  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    *error = "could not start the transfer";
    return false;
  }
  request->easy_ = easy;
  State().running[easy] = request;
  EnsureFrameHook();
  return true;
}

void HttpClient::Remove(HttpRequest* request) {
  auto& st = State();
  auto* easy = static_cast<CURL*>(request->easy_);
  // Requests that never got a transfer, or whose transfer is already gone, have no handle, so
  // calling this twice does no harm.
  if (!easy) return;
  curl_multi_remove_handle(st.multi, easy);
  curl_easy_cleanup(easy);
  // Cleared before the erase, because dropping the map's reference may destroy the request.
  // Callers that go on using it must hold their own reference.
  request->easy_ = nullptr;
  st.running.erase(easy);
}

void HttpClient::Poll() {
  auto& st = State();
  if (!st.refused.empty()) {
    // Moved out first, since a completion may send another request, which would grow the list
    // during the loop. Such a request waits for the next Poll.
    auto refused = std::move(st.refused);
    st.refused.clear();
    for (auto& request : refused)
      Guarded("HTTP request completion", [&] { request->Finish(HttpResult::ConnectionError, 0, "the network is off"); });
  }
  if (!st.multi || st.running.empty()) return;
  int still_running = 0;
  // Does the work that is possible now and returns without waiting for the network.
  curl_multi_perform(st.multi, &still_running);

  struct Done {
    std::shared_ptr<HttpRequest> request;
    CURLcode code;
  };
  std::vector<Done> done;
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(st.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it = st.running.find(msg->easy_handle);
    if (it == st.running.end()) continue;
    // Copies the result code, as the message is no longer valid once its handle is removed. The
    // shared_ptr keeps the request alive after Remove.
    done.push_back({it->second, msg->data.result});
  }
  // Complete outside the multi loop: callbacks may start or abort other requests.
  for (auto& d : done) {
    auto* easy = static_cast<CURL*>(d.request->easy_);
    long status = 0;
    // Must be read before Remove, which destroys the handle.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    Remove(d.request.get());
    HttpRequest& r = *d.request;
    Guarded("HTTP request completion", [&] {
      if (d.code == CURLE_OK) {
        // The transfer itself worked, so the status decides: 404 gives ProtocolError with code
        // 404, and 204 gives Success.
        if (status >= 400) {
          r.Finish(HttpResult::ProtocolError, status, "HTTP status " + std::to_string(status));
        } else {
          r.Finish(HttpResult::Success, status, "");
        }
      } else if (r.body_too_large_) {
        r.Finish(HttpResult::ConnectionError, 0, "answer larger than " + std::to_string(r.max_body_bytes_) + " bytes");
      } else {
        r.Finish(HttpResult::ConnectionError, 0, curl_easy_strerror(d.code));
      }
    });
  }
}

size_t HttpClient::Running() { return State().running.size(); }

void HttpClient::AbortAll() {
  auto& st = State();
  // Works on a copy, because Remove erases from the running map and Finish may lead to new
  // requests.
  std::vector<std::shared_ptr<HttpRequest>> all;
  for (auto& [easy, request] : st.running) all.push_back(request);
  for (auto& request : st.refused) all.push_back(request);
  st.refused.clear();
  for (auto& request : all) {
    Remove(request.get());
    request->Finish(HttpResult::Aborted, 0, "aborted");
  }
}

// Affects only requests started afterwards; transfers already running go on.
void HttpClient::SetNetworkOff(bool off) { State().network_off = off; }
bool HttpClient::NetworkOff() { return State().network_off; }

}  // namespace eng::net
