// A small native loopback server for the transfer benchmarks, run as a child process so that the
// benchmark's process CPU time counts the client side only. It prints "PORTS <http> <smtp>" and
// serves until its standard input closes.
//
// HTTP/1.1 with keep-alive: a GET of "/sms/index.html..." answers the 20 KB form page, "/big" a
// 20 MB page, anything else the 8 KB answer page. SMTP: enough of the protocol to take any number
// of messages on one connection (EHLO, MAIL, RCPT, DATA, RSET, NOOP, QUIT).
#include <cstdio>
#include <cstdlib>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "bench/HttpExchange.h"
#include "bench/PortalPage.h"

namespace {

std::string FormPage;
std::string AnswerPage;
std::string BigPage;

int Listen(int& Port)
{
    const int listener = ListenOnLoopback(Port);
    if (listener < 0)
        std::exit(1);
    return listener;
}

void ServeHttp(int Client)
{
    std::string buffer;
    std::size_t length = 0;
    while (ReadRequest(Client, buffer, length)) {
        const std::size_t path = buffer.find(' ') + 1;
        const std::string* body = &AnswerPage;
        if (buffer.compare(path, 15, "/sms/index.html") == 0)
            body = &FormPage;
        else if (buffer.compare(path, 5, "/big ") == 0)
            body = &BigPage;
        buffer.erase(0, length);
        const std::string head = AnswerHead(body->size());
        if (!SendAll(Client, head + (body->size() < 65536 ? *body : std::string()))
            || (body->size() >= 65536 && !SendAll(Client, *body)))
            return;
    }
}

void ServeSmtp(int Client)
{
    if (!SendAll(Client, "220 bench ESMTP\r\n"))
        return;
    std::string buffer;
    bool inData = false;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(Client, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        buffer.append(chunk, static_cast<std::size_t>(n));
        for (;;) {
            if (inData) {
                const std::size_t end = buffer.find("\r\n.\r\n");
                if (end == std::string::npos) {
                    // Keep only what could still start the end mark.
                    if (buffer.size() > 4)
                        buffer.erase(0, buffer.size() - 4);
                    break;
                }
                buffer.erase(0, end + 5);
                inData = false;
                if (!SendAll(Client, "250 accepted\r\n"))
                    return;
                continue;
            }
            const std::size_t end = buffer.find("\r\n");
            if (end == std::string::npos)
                break;
            const std::string command = buffer.substr(0, 4);
            buffer.erase(0, end + 2);
            std::string reply = "250 ok\r\n";
            if (command == "EHLO" || command == "ehlo")
                reply = "250-bench\r\n250 SIZE 100000000\r\n";
            else if (command == "DATA" || command == "data") {
                reply = "354 go on\r\n";
                inData = true;
                // DATA's first line break belongs to the message.
                buffer.insert(0, "\r\n");
            } else if (command == "QUIT" || command == "quit") {
                SendAll(Client, "221 bye\r\n");
                return;
            }
            if (!SendAll(Client, reply))
                return;
        }
    }
}

void AcceptLoop(int Listener, void (*Serve)(int))
{
    for (;;) {
        const int client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::thread([client, Serve] {
            Serve(client);
            ::close(client);
        }).detach();
    }
}

} // namespace

int main()
{
    FormPage = PortalPage(20000);
    AnswerPage = "<p>Zpr\xE1va byla odesl\xE1na.</p>" + PortalPage(8000);
    BigPage = PortalPage(20 * 1000 * 1000);
    int httpPort = 0;
    int smtpPort = 0;
    const int http = Listen(httpPort);
    const int smtp = Listen(smtpPort);
    std::thread(AcceptLoop, http, &ServeHttp).detach();
    std::thread(AcceptLoop, smtp, &ServeSmtp).detach();
    std::printf("PORTS %d %d\n", httpPort, smtpPort);
    std::fflush(stdout);
    char ignored;
    while (::read(STDIN_FILENO, &ignored, 1) > 0) { }
    return 0;
}
