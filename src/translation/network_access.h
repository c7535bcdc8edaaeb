#pragma once

#include <QByteArray>
#include <QString>

namespace qv::translation {

// The network side of the translation client: an HTTP GET and a connection attempt, on Qt
// Network. It lives in a library of its own (quorvel_network.so) that the program loads at its
// first request, so that neither Qt Network nor what it brings along (Kerberos, the proxy
// library) is loaded at start; the tests and benchmarks may link it in (qv_network).
//
// Listeners hear of a request on the thread that started it, through its event loop, never from
// within the call that started it. A request may be destroyed at any time, also from within one of
// its listener's calls: the connection is then closed and the listener hears nothing more.

class HttpGetListener {
public:
    virtual ~HttpGetListener() = default;
    // The answer's announced length, when its headers name one.
    virtual void announced(qint64 length) = 0;
    // The next bytes of the answer's body.
    virtual void received(const QByteArray& bytes) = 0;
    // The request is over: `ok` when the network side saw no error (a connection refused or
    // dropped, an error status), `status` the HTTP status (0 when none came).
    virtual void ended(bool ok, int status) = 0;
};

class HttpGet {
public:
    virtual ~HttpGet() = default;
};

// The connections and caches of one user of the network (one per thread that uses it).
class HttpSession {
public:
    virtual ~HttpSession() = default;
    // Starts a GET of `url` (already percent-encoded; redirects are not followed). The network
    // side reads no more than `readAheadBytes` ahead of the listener.
    virtual HttpGet* get(const QByteArray& url, qint64 readAheadBytes, HttpGetListener* listener) = 0;
};

class ConnectListener {
public:
    virtual ~ConnectListener() = default;
    virtual void connected(bool reachable) = 0;
};

class ConnectAttempt {
public:
    virtual ~ConnectAttempt() = default;
};

// The library's table; its layout and the classes above are its ABI: change kAbi with them.
struct NetworkAccess {
    static constexpr int kAbi = 1;

    HttpSession* (*newSession)();
    // A TCP connection attempt to `host` (a name or an address) at `port`.
    ConnectAttempt* (*connectTo)(const QString& host, quint16 port, ConnectListener* listener);
};

// The network side compiled into this program (qv_network); only programs that link it have it.
const NetworkAccess& LinkedNetworkAccess();

// The network library, loaded the first time it is asked for (from any thread); nullptr when it
// cannot be had, with the reason in Chinese in `error`.
const NetworkAccess* NetworkLibrary(QString* error);

}  // namespace qv::translation
