// The pieces of HTTP/1.1 over a keep-alive loopback connection that the benchmarks' servers share:
// a listening socket, reading one whole request, sending all of an answer.
#pragma once

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// A socket listening on 127.0.0.1 at a free port, or -1.
inline int ListenOnLoopback(int& Port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listener, 64) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    Port = ntohs(address.sin_port);
    return listener;
}

// Reads until Buffer starts with one whole request, its headers and the body they announce;
// Length is then that request's size. False when the peer closed first.
inline bool ReadRequest(int Client, std::string& Buffer, std::size_t& Length)
{
    char chunk[65536];
    const auto more = [&] {
        const ssize_t n = ::recv(Client, chunk, sizeof chunk, 0);
        if (n > 0)
            Buffer.append(chunk, static_cast<std::size_t>(n));
        return n > 0;
    };
    std::size_t headerEnd;
    while ((headerEnd = Buffer.find("\r\n\r\n")) == std::string::npos)
        if (!more())
            return false;
    std::size_t bodyLength = 0;
    const std::size_t field = Buffer.find("Content-Length: ");
    if (field != std::string::npos && field < headerEnd)
        bodyLength = std::strtoul(Buffer.c_str() + field + 16, nullptr, 10);
    Length = headerEnd + 4 + bodyLength;
    while (Buffer.size() < Length)
        if (!more())
            return false;
    return true;
}

inline bool SendAll(int Client, const char* Data, std::size_t Size)
{
    while (Size > 0) {
        const ssize_t sent = ::send(Client, Data, Size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        Data += sent;
        Size -= static_cast<std::size_t>(sent);
    }
    return true;
}

inline bool SendAll(int Client, const std::string& Text) { return SendAll(Client, Text.data(), Text.size()); }

// The answer's status line and headers for an HTML body of Size bytes.
inline std::string AnswerHead(std::size_t Size)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(Size) + "\r\n\r\n";
}
