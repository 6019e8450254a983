#pragma once
// HTTP GET over libcurl, stepped with the frame.
//
//   auto req = eng::net::HttpRequest::Get("https://example.org/");
//   req->SetTimeout(10);             // transport backstop in seconds (connect + transfer)
//   req->SendWebRequest();
//   co_await req;                    // or poll req->isDone() once a frame
//   if (req->result() == eng::net::HttpResult::Success) use(req->GetResponseHeader("date"), req->text());
//
// Transfers run on one curl multi handle that the current engine polls once per frame (an Input frame
// hook, registered when the first request is sent). Nothing runs on another thread: completion, and so
// every AsyncOperation callback, happens on the main thread inside a frame (or inside Poll()).
// Only http:// and https:// addresses are fetched, TLS peers are verified, redirects are followed
// (at most 5, to http/https only) and a body larger than the size cap fails the request.
// The reset registry aborts every transfer.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/async_operation.h"

namespace eng::net {

enum class HttpResult {
  InProgress = 0,
  Success = 1,          // an answer arrived with a status below 400
  ConnectionError = 2,  // no answer: name lookup, connect, TLS, transport time-out, body too large
  ProtocolError = 3,    // an answer with a status of 400 or more
  Aborted = 4,          // Abort() was called (or the engine was reset) before the answer
};

const char* HttpResultName(HttpResult result);

class HttpRequest : public AsyncOperation, public std::enable_shared_from_this<HttpRequest> {
 public:
  static constexpr double kDefaultTimeoutSeconds = 30;
  static constexpr size_t kDefaultMaxBodyBytes = 8 * 1024 * 1024;

  static std::shared_ptr<HttpRequest> Get(std::string url);
  ~HttpRequest() override;

  const std::string& url() const { return url_; }

  // Before sending. Seconds for the whole transfer (0 or less: the default); the connect phase is
  // bounded by the same value.
  void SetTimeout(double seconds) { timeout_seconds_ = seconds; }
  void SetMaxBodyBytes(size_t bytes) { max_body_bytes_ = bytes; }
  void SetRequestHeader(std::string name, std::string value);

  // Starts the transfer; the request completes in a later Poll. A second call does nothing. A request
  // that cannot start (bad address, unsupported scheme) completes at once with ConnectionError.
  // Returns the request itself, so it can be awaited.
  std::shared_ptr<HttpRequest> SendWebRequest();
  // Stops the transfer; the request completes with Aborted at once. Nothing after that changes it.
  void Abort();

  bool sent() const { return sent_; }
  HttpResult result() const { return result_; }
  // The final answer's status (0 when there was none).
  long responseCode() const { return response_code_; }
  // Why a request failed ("" on success).
  const std::string& error() const { return error_; }
  // A response header of the final answer, the name matched without regard to case; nothing when the
  // answer had none. A header sent twice keeps its last value.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  // Every response header of the final answer, names in lower case.
  const std::map<std::string, std::string>& responseHeaders() const { return headers_; }
  const std::string& text() const { return body_; }

  // For the client: the transfer ended; data of a transfer that is running.
  void Finish(HttpResult result, long code, std::string error);
  bool AppendBody(const char* data, size_t bytes);
  void AddHeaderLine(std::string_view line);

 private:
  friend class HttpClient;
  explicit HttpRequest(std::string url) : url_(std::move(url)) {}

  std::string url_;
  double timeout_seconds_ = kDefaultTimeoutSeconds;
  size_t max_body_bytes_ = kDefaultMaxBodyBytes;
  std::map<std::string, std::string> request_headers_;
  bool sent_ = false;
  HttpResult result_ = HttpResult::InProgress;
  long response_code_ = 0;
  std::string error_;
  std::map<std::string, std::string> headers_;
  std::string body_;
  bool body_too_large_ = false;
  void* easy_ = nullptr;   // CURL*, while the transfer runs
  void* header_list_ = nullptr;  // curl_slist*
};

// The multi handle that runs every request of the process.
class HttpClient {
 public:
  // Advances every running transfer without blocking and completes those that ended. The engine's
  // frame hook calls it; tools without an engine may call it themselves.
  static void Poll();
  // Transfers still running.
  static size_t Running();
  // Aborts every running transfer (the reset registry calls it).
  static void AbortAll();
  // While off, every request fails with ConnectionError in the frame after it was sent, without
  // leaving the process: tests of the whole game use it so that a run on a stepped clock never depends
  // on the machine's network or on how fast its name lookups answer. The reset registry turns it on.
  static void SetNetworkOff(bool off);
  static bool NetworkOff();

 private:
  friend class HttpRequest;
  static bool Start(const std::shared_ptr<HttpRequest>& request, std::string* error);
  static void Remove(HttpRequest* request);
};

}  // namespace eng::net
