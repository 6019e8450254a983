/*
 * Runs HTTP requests against a small server on the loopback address while the test thread itself
 * steps engine frames. A request is created with Get, configured, and sent; a refused address
 * fails inside the send call, while the other requests checked here finish in a later frame. The
 * count of running transfers and the network switch belong to HttpClient as a whole, so they
 * outlive a single request, and constructing an engine resets both. The tests that need a real
 * transfer are built only with WORDGAME_HAVE_HTTPLIB.
 */
#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "tests/engine/net/loopback_server.h"

namespace {

using eng::net::HttpRequest;
using eng::net::HttpResult;

// Steps frames until the request is done (the frame hook polls the transfers), with a bound on the
// number of frames so a broken transfer cannot hang the test.
bool StepUntilDone(eng::Engine& engine, const std::shared_ptr<HttpRequest>& req, int maxFrames = 5000) {
  // The state is read before each step, so a request that is already done costs no frame. With the
  // default bound the sleeps alone allow at least five seconds of real time, which the server
  // thread needs in order to answer.
  for (int i = 0; i < maxFrames && !req->isDone(); ++i) {
    engine.Step(1.0 / 60);
    if (!req->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Read again after the loop, because the last permitted step may be the one that finished the
  // request.
  return req->isDone();
}

TEST(HttpRequest, AddressesOtherThanHttpFailAtOnce) {
  eng::Engine engine;
  // The last two entries have no scheme at all: a bare host is refused and not taken as http. No
  // frame is stepped here, so the result must be set before SendWebRequest returns.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "127.0.0.1/x"}) {
    auto req = HttpRequest::Get(url)->SendWebRequest();
    EXPECT_TRUE(req->isDone()) << url;
    EXPECT_EQ(req->result(), HttpResult::ConnectionError) << url;
    EXPECT_TRUE(req->text().empty()) << url;
  }
  EXPECT_EQ(eng::net::HttpClient::Running(), 0u);
}

#ifdef WORDGAME_HAVE_HTTPLIB

TEST(HttpRequest, NothingListeningIsAConnectionError) {
  eng::Engine engine;
  int port = testing_net::ClosedLoopbackPort();
  // The helper returns -1 when it cannot get a port, and the test must then stop before it builds
  // an address from it.
  ASSERT_GT(port, 0);
  auto req = HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/")->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(engine, req));
  EXPECT_EQ(req->result(), HttpResult::ConnectionError);
  // No status line ever arrived, so the code stays 0 and only the error text tells what went
  // wrong.
  EXPECT_EQ(req->responseCode(), 0);
  EXPECT_FALSE(req->error().empty());
}

class HttpLoopback : public ::testing::Test {
 protected:
  // All routes are set before Start, because the listening thread reads them from then on. If the
  // port could not be bound, the fatal assertion here also keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    auto& s = server.server();
    s.Get("/page", [](const httplib::Request& rq, httplib::Response& res) {
      res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
      res.set_header("X-Echo", rq.get_header_value("X-Test"));
      res.set_content("hello body", "text/plain");
    });
    s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_header("Date", "Mon, 07 Nov 1994 08:49:37 GMT");
      res.set_content("busy", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page"); });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    s.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
      ++counted;
      res.set_content("here", "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Blocks the server's handler thread until a release. Tests that never release still end,
      // since stopping the server in its destructor releases first.
      server.HoldUntilReleased();
      res.set_content("late", "text/plain");
    });
    server.Start();
  }

  // Members are destroyed in reverse order, so the server joins its thread while the counter its
  // handler increments still exists. Keep the server last.
  eng::Engine engine;
  // Atomic because the handler increments it on a server thread while the test thread reads it.
  std::atomic<int> counted{0};
  testing_net::LoopbackServer server;
};

TEST_F(HttpLoopback, AnswerCarriesStatusHeadersAndBody) {
  auto req = HttpRequest::Get(server.Url("/page"));
  req->SetRequestHeader("X-Test", "abc");
  req->SendWebRequest();
  // No frame has run since the send, so even an answer that is already back must not show yet.
  EXPECT_FALSE(req->isDone());
  ASSERT_TRUE(StepUntilDone(engine, req));
  EXPECT_EQ(req->result(), HttpResult::Success);
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), "hello body");
  EXPECT_EQ(req->GetResponseHeader("date").value_or(""), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(req->GetResponseHeader("DATE").value_or(""), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(req->GetResponseHeader("x-echo").value_or(""), "abc");
  EXPECT_FALSE(req->GetResponseHeader("x-missing").has_value());
  EXPECT_EQ(eng::net::HttpClient::Running(), 0u);
}

TEST_F(HttpLoopback, ErrorStatusKeepsTheAnswer) {
  auto req = HttpRequest::Get(server.Url("/error"))->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(engine, req));
  EXPECT_EQ(req->result(), HttpResult::ProtocolError);
  EXPECT_EQ(req->responseCode(), 503);
  EXPECT_EQ(req->text(), "busy");
  EXPECT_TRUE(req->GetResponseHeader("date").has_value());
}

TEST_F(HttpLoopback, RedirectGivesTheFinalAnswersHeaders) {
  auto req = HttpRequest::Get(server.Url("/redirect"))->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(engine, req));
  EXPECT_EQ(req->result(), HttpResult::Success);
  EXPECT_EQ(req->text(), "hello body");
  // The first answer carries a Location header and the one from /page does not, so finding it
  // would mean the headers of both answers were mixed.
  EXPECT_FALSE(req->GetResponseHeader("location").has_value());
}

TEST_F(HttpLoopback, BodyOverTheCapFails) {
  auto req = HttpRequest::Get(server.Url("/big"));
  // The route sends 64 * 1024 = 65536 bytes against a cap of 1024. The part received before the
  // failure must not be left in text().
  req->SetMaxBodyBytes(1024);
  req->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(engine, req));
  EXPECT_EQ(req->result(), HttpResult::ConnectionError);
  EXPECT_TRUE(req->text().empty());
}

TEST_F(HttpLoopback, AbortEndsASlowRequestForGood) {
  auto req = HttpRequest::Get(server.Url("/slow"))->SendWebRequest();
  // Waits until the handler has been entered, so that the abort hits a transfer in progress and
  // not one that has yet to reach the server.
  for (int i = 0; i < 2000 && server.held() == 0; ++i) {
    engine.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.held(), 1);
  EXPECT_FALSE(req->isDone());
  int completions = 0;
  req->OnCompleted([&] { ++completions; });
  req->Abort();
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), HttpResult::Aborted);
  // Released only after the abort: the late answer then has twenty frames in which it could
  // wrongly replace the result, fill the text or call the completion a second time.
  server.Release();
  for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60);
  EXPECT_EQ(req->result(), HttpResult::Aborted);
  EXPECT_TRUE(req->text().empty());
  EXPECT_EQ(completions, 1);
}

TEST_F(HttpLoopback, TransportTimeoutIsTheBackstop) {
  auto req = HttpRequest::Get(server.Url("/slow"));
  // The handler is not released during this test, so only the timeout can end the request. It is
  // reported as a connection error.
  req->SetTimeout(0.2);
  req->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(engine, req));
  EXPECT_EQ(req->result(), HttpResult::ConnectionError);
}

TEST_F(HttpLoopback, RoutineAwaitsTheRequest) {
  struct Runner : eng::Behaviour {
    std::string got;
    // The address is taken by value so that the coroutine frame owns it; the caller's temporary
    // string is gone when the routine resumes after the await.
    eng::Routine Fetch(std::string url) {
      auto req = HttpRequest::Get(url)->SendWebRequest();
      co_await req;
      got = req->text();
    }
  };
  auto* go = eng::GameObject::Create("runner");
  auto* runner = go->AddComponent<Runner>();
  auto handle = runner->StartCoroutine(runner->Fetch(server.Url("/page")));
  for (int i = 0; i < 5000 && handle.isRunning(); ++i) {
    engine.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(runner->got, "hello body");
}

TEST_F(HttpLoopback, NewEngineAbortsRunningTransfers) {
  auto req = HttpRequest::Get(server.Url("/slow"))->SendWebRequest();
  EXPECT_EQ(eng::net::HttpClient::Running(), 1u);
  {
    // Construction alone must end the transfer, as no frame is stepped. The request object
    // survives through the shared pointer, so its result can still be read.
    eng::Engine second;  // a new engine starts clean
    EXPECT_EQ(eng::net::HttpClient::Running(), 0u);
    EXPECT_EQ(req->result(), HttpResult::Aborted);
  }
}

TEST_F(HttpLoopback, WithTheNetworkOffARequestFailsInTheNextFrameAndNeverLeaves) {
  // Set after the fixture's engine exists, because constructing an engine turns the network on
  // again.
  eng::net::HttpClient::SetNetworkOff(true);
  auto req = HttpRequest::Get(server.Url("/count"))->SendWebRequest();
  EXPECT_FALSE(req->isDone());  // answered like any transfer: in a later frame, not inside the call
  engine.Step(1.0 / 60);
  ASSERT_TRUE(req->isDone());
  EXPECT_EQ(req->result(), HttpResult::ConnectionError);
  EXPECT_EQ(counted, 0);

  eng::Engine next;  // a new engine turns the network back on
  EXPECT_FALSE(eng::net::HttpClient::NetworkOff());
  auto again = HttpRequest::Get(server.Url("/count"))->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(next, again));
  EXPECT_EQ(again->text(), "here");
  EXPECT_EQ(counted, 1);
}

#endif  // WORDGAME_HAVE_HTTPLIB

}  // namespace
