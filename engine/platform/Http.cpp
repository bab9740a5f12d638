/*
 * Performs HTTP requests through libcurl, either on the calling thread or on two workers that the
 * first queued request starts. A queued request becomes a job; a worker takes it, performs it and
 * posts the response to MainThreadQueue, where the completion is called. One stop flag is shared
 * by the idle wait, curl's progress callback and the delivery check, so stopping ends all three. A
 * later submit clears the flag and starts new workers.
 */
#include "engine/platform/Http.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/platform/MainThreadQueue.h"

namespace engine {
namespace {

struct Job {
    HttpRequest request;
    std::function<void(HttpResponse)> deliver; // called on the worker thread
};

struct Body {
    std::string data;
    std::size_t limit = 0;
    bool overflow = false;
};

// curl calls this for each piece that arrives. The size is tested before appending: with a limit
// of 1000 and 900 bytes held, a piece of 200 is refused whole.
std::size_t collect(char* ptr, std::size_t size, std::size_t n, void* user)
{
    auto* body = static_cast<Body*>(user);
    const std::size_t bytes = size * n;
    if (body->data.size() + bytes > body->limit) {
        body->overflow = true;
        return 0; // curl ends the transfer with a write error
    }
    body->data.append(ptr, bytes);
    return bytes;
}

std::atomic<bool>& stopping()
{
    static std::atomic<bool> s{false};
    return s;
}

// A nonzero result makes curl abort the transfer.
int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return stopping() ? 1 : 0; }

HttpResponse perform(const HttpRequest& r)
{
    HttpResponse out;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.error = "no HTTP handle";
        return out;
    }
    Body body{{}, r.maxResponseBytes, false};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : r.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before an upload.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // timeouts without SIGALRM: we are a thread
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, r.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Never switched off: a front with a certificate nobody checks protects no password.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, r.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr); // the file alone, not the system's folder too
    }
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // curl calls the progress function only when NOPROGRESS is 0; without this, stopping would
    // have to wait for the answer or the timeout.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    if (r.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // curl keeps this pointer and doesn't copy the body, so the request must stay alive and
        // unchanged until the transfer ends. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    const CURLcode rc = curl_easy_perform(curl);
    // An HTTP error still counts as a completed transfer: a 404 arrives here with status 404, its
    // body and no error text.
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        out.status = static_cast<int>(status);
        out.body = std::move(body.data);
    } else {
        out.certificateRefused = rc == CURLE_PEER_FAILED_VERIFICATION || rc == CURLE_SSL_CACERT_BADFILE;
        // The overflow flag goes first because curl itself would report just a failed write.
        out.error = body.overflow ? "answer too large" : detail[0] ? detail : curl_easy_strerror(rc);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

class Pool {
public:
    static constexpr int WORKERS = 2;

    void submit(Job job)
    {
        std::lock_guard lock(_mutex);
        // Empty before the first request and again after a stop.
        if (_workers.empty()) {
            stopping() = false;
            for (int i = 0; i < WORKERS; ++i)
                _workers.emplace_back([this] { work(); });
        }
        _jobs.push_back(std::move(job));
        ++_inFlight;
        _wake.notify_one();
    }

    std::size_t inFlight() const { return _inFlight; }

    void stop()
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(_mutex);
            stopping() = true;
            // Queued jobs are subtracted here as no worker will take them; running ones subtract
            // themselves. With 2 running and 3 queued, the count goes from 5 to 2, then to 0.
            _inFlight -= _jobs.size();
            _jobs.clear();
            workers.swap(_workers);
            _wake.notify_all();
        }
        // Joined without the lock, since a waking worker needs the mutex to see the flag and
        // return.
        for (auto& w : workers)
            w.join();
    }

    ~Pool() { stop(); }

private:
    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return stopping() || !_jobs.empty(); });
                if (stopping())
                    return;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            // Runs unlocked, so the other worker and new submits aren't held up by a transfer.
            HttpResponse response = perform(job.request);
            if (!stopping())
                job.deliver(std::move(response));
            --_inFlight;
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::vector<std::thread> _workers;
    std::atomic<std::size_t> _inFlight{0};
};

Pool& pool()
{
    // curl_global_init is not thread-safe in every build; the first request comes from one thread.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    static Pool p;
    return p;
}

} // namespace

void Http::send(HttpRequest request, Completion done)
{
    // Both nested callbacks share one completion, so copying them doesn't copy what it captured.
    auto shared = std::make_shared<Completion>(std::move(done));
    pool().submit({std::move(request), [shared](HttpResponse response) {
                       MainThreadQueue::post([shared, r = std::move(response)]() mutable {
                           if (*shared)
                               (*shared)(std::move(r));
                       });
                   }});
}

HttpResponse Http::sendAndWait(HttpRequest request)
{
    // Called for its curl_global_init; no worker starts and the request isn't counted as in
    // flight.
    pool();
    return perform(request);
}

std::size_t Http::inFlight() { return pool().inFlight(); }

void Http::shutdown() { pool().stop(); }

} // namespace engine
