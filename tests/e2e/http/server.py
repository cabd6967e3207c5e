"""The HTTP server of the http suite: answers by path on 127.0.0.1 and an ephemeral port, which
it writes to the file named on the command line, with a second port where nobody listens."""
import http.server
import socket
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/ok":
            self.answer(200, b"hello")
        elif self.path == "/redirect":
            self.answer(302, b"moved", [("Location", "ok")])
        elif self.path == "/chunked":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             b"3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")
        elif self.path == "/unframed":
            self.wfile.write(b"HTTP/1.1 200 OK\r\n\r\nbody")
            self.close_connection = True
        else:
            self.answer(404, b"missing")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(200, self.rfile.read(length))


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    closed = socket.socket()
    closed.bind(("127.0.0.1", 0))
    closed_port = closed.getsockname()[1]
    closed.close()
    with open(sys.argv[1] + ".tmp", "w") as out:
        out.write(f"{server.server_address[1]} {closed_port}\n")
    import os
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


main()
