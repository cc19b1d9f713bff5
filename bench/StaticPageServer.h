// A keep-alive HTTP/1.1 server on 127.0.0.1 for the benchmarks: every request is answered with the
// page whose path prefix its request line matches first, or with the fallback page.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

class TStaticPageServer {
public:
    // Pages: (path prefix, body) pairs, tried in order; Fallback answers every other path.
    TStaticPageServer(std::vector<std::pair<std::string, std::string>> Pages, std::string Fallback)
        : Pages(std::move(Pages))
        , Fallback(std::move(Fallback))
    {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(Listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(Listener, 64) != 0
            || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        ListenPort = ntohs(address.sin_port);
        Acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~TStaticPageServer()
    {
        Stopping = true;
        ::shutdown(Listener, SHUT_RDWR);
        Acceptor.join();
        ::close(Listener);
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(Lock);
            for (const int client : Clients)
                ::shutdown(client, SHUT_RDWR);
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
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::lock_guard<std::mutex> lock(Lock);
            Clients.push_back(client);
            Workers.emplace_back([this, client] { Serve(client); });
        }
    }

    const std::string& PageFor(const std::string& Buffer) const
    {
        const std::size_t path = Buffer.find(' ') + 1;
        for (const auto& [prefix, body] : Pages)
            if (Buffer.compare(path, prefix.size(), prefix) == 0)
                return body;
        return Fallback;
    }

    void Serve(int Client)
    {
        std::string buffer;
        char chunk[16384];
        for (;;) {
            std::size_t headerEnd;
            while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t n = ::recv(Client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return Close(Client);
                buffer.append(chunk, static_cast<std::size_t>(n));
            }
            std::size_t bodyLength = 0;
            const std::size_t field = buffer.find("Content-Length: ");
            if (field != std::string::npos && field < headerEnd)
                bodyLength = std::strtoul(buffer.c_str() + field + 16, nullptr, 10);
            while (buffer.size() < headerEnd + 4 + bodyLength) {
                const ssize_t n = ::recv(Client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return Close(Client);
                buffer.append(chunk, static_cast<std::size_t>(n));
            }
            const std::string& body = PageFor(buffer);
            buffer.erase(0, headerEnd + 4 + bodyLength);
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n";
            if (!SendAll(Client, head) || !SendAll(Client, body))
                return Close(Client);
        }
    }

    static bool SendAll(int Client, const std::string& Data)
    {
        for (std::size_t sent = 0; sent < Data.size();) {
            const ssize_t n = ::send(Client, Data.data() + sent, Data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void Close(int Client)
    {
        std::lock_guard<std::mutex> lock(Lock);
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
