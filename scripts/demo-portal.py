#!/usr/bin/python3
"""A small SMS portal on 127.0.0.1 for trying the editor without an operator account.

Usage: demo-portal.py [--port N]
Port 0 (the default) takes a free one. Prints "PORT <n>" once it listens, then serves:
    GET  /sms        the sending form (windows-1250, like the portals of its era)
    POST /sms/send   sends: "Zpráva byla odeslána", or "Počkejte prosím N sekund" when the same
                     number got a message less than WAIT_SECONDS ago
    GET  /           the messages received so far
The form carries a hidden token that must come back, so a definition has to submit the form as
the page gave it. Nothing leaves this machine.
"""
import argparse
import html
import secrets
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs

WAIT_SECONDS = 30
PREFIXES = ["608", "720", "777"]
NUMBER_LENGTH = 6
MAX_TEXT = 160

LOCK = threading.Lock()
TOKENS = set()
LAST_SENT = {}
INBOX = []


def page(title, body):
    text = ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">"
            "<title>%s</title></head><body style=\"font-family: Verdana, sans-serif\">"
            "<h1>%s</h1>%s</body></html>") % (title, title, body)
    return text.encode("cp1250", "replace")


def form_page():
    token = secrets.token_hex(8)
    with LOCK:
        TOKENS.add(token)
    options = "".join("<option value=\"%s\">%s</option>" % (p, p) for p in PREFIXES)
    return page("Demo SMS portál", (
        "<p>Zkušební brána: zprávy nikam neodcházejí, jen se objeví na <a href=\"/\">přehledu</a>.</p>"
        "<form action=\"/search\" method=\"get\"><input name=\"q\"> <input type=\"submit\" value=\"Hledat\"></form>"
        "<form action=\"/sms/send\" method=\"post\">"
        "<input type=\"hidden\" name=\"token\" value=\"%s\">"
        "<p>Předvolba <select name=\"prefix\">%s</select> "
        "Číslo <input name=\"number\" maxlength=\"%d\"></p>"
        "<p>Text<br><textarea name=\"text\" rows=\"4\" cols=\"40\"></textarea></p>"
        "<p><input type=\"submit\" name=\"send\" value=\"Odeslat\"></p>"
        "</form>") % (token, options, NUMBER_LENGTH))


def send_page(fields):
    token = fields.get("token", "")
    prefix = fields.get("prefix", "")
    number = fields.get("number", "")
    text = fields.get("text", "")
    with LOCK:
        known = token in TOKENS
        TOKENS.discard(token)
    if not known:
        return page("Chyba", "<p>Formulář vypršel, načtěte stránku znovu.</p>")
    if prefix not in PREFIXES or len(number) != NUMBER_LENGTH or not number.isdigit():
        return page("Chyba", "<p>Neplatné číslo příjemce.</p>")
    if not text.strip() or len(text) > MAX_TEXT:
        return page("Chyba", "<p>Text zprávy je prázdný nebo příliš dlouhý.</p>")
    recipient = prefix + number
    now = time.monotonic()
    with LOCK:
        last = LAST_SENT.get(recipient)
        if last is not None and now - last < WAIT_SECONDS:
            left = int(WAIT_SECONDS - (now - last)) + 1
            return page("Odesláno příliš brzy", "<p>Počkejte prosím %d sekund.</p>" % left)
        LAST_SENT[recipient] = now
        INBOX.append((time.strftime("%H:%M:%S"), recipient, text))
    return page("Odesláno", "<p>Zpráva byla odeslána na číslo %s.</p>" % html.escape(recipient))


def inbox_page():
    with LOCK:
        rows = "".join("<tr><td>%s</td><td>%s</td><td>%s</td></tr>" % (
            t, html.escape(r), html.escape(m)) for t, r, m in INBOX)
    return page("Přijaté zprávy", "<table border=\"1\"><tr><th>Čas</th><th>Číslo</th><th>Text</th></tr>%s</table>"
                "<p><a href=\"/sms\">Poslat zprávu</a></p>" % rows)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, data):
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=windows-1250")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/sms":
            self.answer(200, form_page())
        elif path == "/":
            self.answer(200, inbox_page())
        else:
            self.answer(404, page("Nenalezeno", ""))

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(min(length, 65536)).decode("latin-1")
        if self.path.split("?", 1)[0] != "/sms/send":
            self.answer(404, page("Nenalezeno", ""))
            return
        # The engine encodes values as windows-1250 bytes.
        fields = {k: v[0].strip() for k, v in parse_qs(body.strip(), encoding="cp1250", errors="replace").items()}
        self.answer(200, send_page(fields))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
