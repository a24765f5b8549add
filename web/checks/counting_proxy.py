# A forward HTTP proxy on loopback, for Chromium's --proxy-server, that hands each request on to
# the party's host and notes each answer as it crossed the wire: its path, status, Content-Encoding
# and bytes. It can ask as a phone on the home network asks, where Chromium takes gzip but not
# Brotli from a plain-HTTP address (it asks loopback for Brotli too).
import http.client
import http.server
import sys
import threading
import urllib.parse
from dataclasses import dataclass

HOME_NETWORK = "gzip, deflate"
# Headers of one hop alone, which a proxy does not pass on.
HOP_BY_HOP = {"connection", "proxy-connection", "keep-alive", "transfer-encoding", "te",
              "trailer", "upgrade", "proxy-authorization"}
# A browser opens no more connections to one host than this; the host holds 16 from one address.
CONNECTIONS = 6


class QuietServer(http.server.ThreadingHTTPServer):
    """Lets be a browser that closes a connection before it is answered, as Chromium does with
    the errands it is refused."""

    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


@dataclass
class Answer:
    path: str
    status: int
    encoding: str  # its Content-Encoding, "" for none
    body: int      # bytes of the body as sent
    wire: int      # bytes of the status line, the headers and the body


class CountingProxy:
    """Listens on 127.0.0.1 at `port` while in a `with`, noting each answer it passes on. With
    `accept_encoding` given, every request asks for those encodings in place of the browser's."""

    def __init__(self, accept_encoding=None):
        self._answers = []
        self._lock = threading.Lock()
        self._upstream = threading.BoundedSemaphore(CONNECTIONS)
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                proxy._pass_on(self, accept_encoding)

            do_HEAD = do_GET

            def log_message(self, *args):
                pass

        self._server = QuietServer(("127.0.0.1", 0), Handler)
        self.port = self._server.server_address[1]

    def __enter__(self):
        threading.Thread(target=self._server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exception):
        self._server.shutdown()
        self._server.server_close()

    def answers(self):
        """The answers passed on so far, in the order they were."""
        with self._lock:
            return list(self._answers)

    def _pass_on(self, handler, accept_encoding):
        url = urllib.parse.urlsplit(handler.path)
        if url.hostname != "127.0.0.1":
            # Only the host on loopback is passed on to: Chromium's own errands go nowhere.
            handler.send_error(502)
            return
        headers = {name: value for name, value in handler.headers.items()
                   if name.lower() not in HOP_BY_HOP}
        if accept_encoding is not None:
            headers = {name: value for name, value in headers.items()
                       if name.lower() != "accept-encoding"}
            headers["Accept-Encoding"] = accept_encoding
        path = url.path + (f"?{url.query}" if url.query else "")
        with self._upstream:
            host = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
            try:
                host.request(handler.command, path, headers=headers)
                answer = host.getresponse()
                body = answer.read()
                status, reason, answered = answer.status, answer.reason, answer.getheaders()
            finally:
                host.close()
        status_line = f"HTTP/1.1 {status} {reason}\r\n"
        header_bytes = sum(len(f"{name}: {value}\r\n") for name, value in answered) + 2
        with self._lock:
            self._answers.append(Answer(url.path, status, answer.getheader("Content-Encoding", ""),
                                       len(body), len(status_line) + header_bytes + len(body)))
        handler.send_response_only(status, reason)
        for name, value in answered:
            if name.lower() not in HOP_BY_HOP:
                handler.send_header(name, value)
        handler.end_headers()
        handler.wfile.write(body)
