// A keep-alive HTTP/1.1 server on 127.0.0.1 for the benchmarks: every request is answered with the
// page whose path prefix its request line matches first, or with the fallback page.
#pragma once

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bench/HttpExchange.h"

// Accepts connections on one thread and serves each on a thread of its own, which reads a request,
// picks a page and answers until the peer closes. Clients and Workers are shared between these
// threads and guarded by Lock; the pages are const and read without it. Destruction stops the
// acceptor first, then the workers.
class TStaticPageServer {
public:
    // Pages: (path prefix, body) pairs, tried in order; Fallback answers every other path.
    TStaticPageServer(std::vector<std::pair<std::string, std::string>> Pages, std::string Fallback)
        : Pages(std::move(Pages))
        , Fallback(std::move(Fallback))
    {
        Listener = ListenOnLoopback(ListenPort);
        if (Listener < 0)
            std::abort();
        Acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~TStaticPageServer()
    {
        Stopping = true;
        ::shutdown(Listener, SHUT_RDWR);
        // After this join no client or worker can be added, so the lists below are complete.
        Acceptor.join();
        ::close(Listener);
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(Lock);
            for (const int client : Clients)
                ::shutdown(client, SHUT_RDWR);
            // Taken out so that the joins run without Lock, which each worker needs in Close
            // before it can end.
            workers.swap(Workers);
        }
        for (std::thread& worker : workers)
            worker.join();
    }

    TStaticPageServer(const TStaticPageServer&) = delete;
    TStaticPageServer& operator=(const TStaticPageServer&) = delete;

    std::string Url(const std::string& Path) const
    {
        return "http://127.0.0.1:" + std::to_string(ListenPort) + Path;
    }

private:
    void AcceptLoop()
    {
        while (!Stopping) {
            const int client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            // Head and body go out in separate sends; without this the body could wait for the
            // head's acknowledgement.
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard<std::mutex> lock(Lock);
            Clients.push_back(client);
            Workers.emplace_back([this, client] { Serve(client); });
        }
    }

    const std::string& PageFor(const std::string& Buffer) const
    {
        // For "GET /a HTTP/1.1" the space is at 3 and the path starts at 4.
        const std::size_t path = Buffer.find(' ') + 1;
        for (const auto& [prefix, body] : Pages)
            if (Buffer.compare(path, prefix.size(), prefix) == 0)
                return body;
        return Fallback;
    }

    void Serve(int Client)
    {
        std::string buffer;
        std::size_t length = 0;
        while (ReadRequest(Client, buffer, length)) {
            const std::string& body = PageFor(buffer);
            // Only this request is removed; bytes of the next one stay. body refers to a stored
            // page, not to buffer.
            buffer.erase(0, length);
            if (!SendAll(Client, AnswerHead(body.size())) || !SendAll(Client, body))
                break;
        }
        Close(Client);
    }

    void Close(int Client)
    {
        std::lock_guard<std::mutex> lock(Lock);
        // Removal and closing share one lock, so the destructor never shuts down a reused
        // descriptor number.
        std::erase(Clients, Client);
        ::close(Client);
    }

    const std::vector<std::pair<std::string, std::string>> Pages;
    const std::string Fallback;
    int Listener = -1;
    int ListenPort = 0;
    std::atomic<bool> Stopping { false };
    std::thread Acceptor;
    std::mutex Lock;
    std::vector<int> Clients;
    std::vector<std::thread> Workers;
};
