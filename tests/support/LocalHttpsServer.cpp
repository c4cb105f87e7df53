/*
 * Serves HTTPS on a loopback port for tests with a fresh self-signed certificate. The constructor
 * makes a key and certificate and writes the certificate as PEM for the client to trust. It builds
 * the TLS context, binds and listens, then runs Run on its own thread. Run accepts one connection
 * at a time and numbers each in order. Serve does the handshake, reads the head, records the
 * target and writes the handler's answer, possibly cut short. The destructor sets m_stopping under
 * the lock and notifies, which releases a hanging Serve; it then writes the wake byte, joins and
 * frees the context.
 */
#include "support/LocalHttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace {

// The header keeps the context as void*, so it is cast back here.
SSL_CTX* Ctx(void* context) {
    return static_cast<SSL_CTX*>(context);
}

void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (extension == nullptr) {
        throw std::runtime_error("certificate extension");
    }
    // X509_add_ext stores its own copy, so the local extension is freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for the loopback names, valid from an hour ago for a day.
SSL_CTX* MakeContext(const std::string& certificateFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    if (key == nullptr || certificate == nullptr) {
        throw std::runtime_error("key generation");
    }
    // The value 2 means X.509 version 3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer equals subject, making the certificate self-signed.
    X509_set_issuer_name(certificate, name);
    // Marked as a CA that may sign, so the certificate itself can be the client's trusted root.
    AddExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    X509_sign(certificate, key, EVP_sha256());

    // Any file already at this path is overwritten.
    FILE* file = std::fopen(certificateFile.c_str(), "w");
    if (file == nullptr) {
        throw std::runtime_error("certificate file");
    }
    PEM_write_X509(file, certificate);
    std::fclose(file);

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, certificate);
    SSL_CTX_use_PrivateKey(context, key);
    // The context holds its own references, so the local certificate and key are released.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

bool WriteAll(SSL* ssl, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Partial writes are continued; any failure returns false.
        const int n = SSL_write(ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(Handler handler, std::string certificateFile)
    : m_handler(std::move(handler)), m_certificateFile(std::move(certificateFile)) {
    m_context = MakeContext(m_certificateFile);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address is zeroed, so port 0 asks the kernel for a free port. A bind, listen or pipe
    // failure all throw the same error.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        throw std::runtime_error("listen failed");
    }
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

LocalHttpsServer::~LocalHttpsServer() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock before notify, so a Serve waiting on m_stopped cannot miss it.
        m_stopping = true;
    }
    m_stopped.notify_all();
    const char byte = 1;
    (void)!::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    // Freed after the join, because Serve uses the context until the thread ends.
    SSL_CTX_free(Ctx(m_context));
}

std::string LocalHttpsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LocalHttpsServer::Targets() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_targets;
}

void LocalHttpsServer::Run() {
    // A client that hangs up while the answer is written must not end the test program: the
    // write fails with EPIPE instead, as the signal stays blocked on this thread.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // Counts accepted connections, including failed handshakes, so the handler's index skips a
    // number after one.
    std::size_t index = 0;
    while (!m_stopping) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0) {
            return;
        }
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Serve(connection, index++);
            ::close(connection);
        }
    }
}

void LocalHttpsServer::Serve(int connection, std::size_t index) {
    SSL* ssl = SSL_new(Ctx(m_context));
    SSL_set_fd(ssl, connection);
    // A failed handshake ends the connection without recording a target or calling the handler.
    if (SSL_accept(ssl) <= 0) {
        SSL_free(ssl);
        return;  // a client that refused the certificate
    }
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof(buffer));
        if (n <= 0) {
            SSL_free(ssl);
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // The target lies between the first and second space: "GET /f.zip HTTP/1.1" gives "/f.zip".
    const std::size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_targets.push_back(target);
    }
    const Response response = m_handler(target, index);
    // The reason phrase is always "Status". Extra headers follow Connection, and a bare CRLF ends
    // the head.
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\n" +
                       "Content-Type: " + response.contentType + "\r\n" +
                       "Content-Length: " + std::to_string(response.body.size()) + "\r\n" +
                       "Connection: close\r\n" + response.extraHeaders + "\r\n";
    // Only a cutAfter inside the body counts as a cut. With a 10-byte body, cutAfter 4 sends 4
    // bytes while Content-Length says 10; cutAfter 10 or more sends the whole body.
    const bool cut = response.cutAfter >= 0 &&
                     static_cast<std::size_t>(response.cutAfter) < response.body.size();
    const std::string body =
        cut ? response.body.substr(0, static_cast<std::size_t>(response.cutAfter)) : response.body;
    if (WriteAll(ssl, head + body)) {
        if (cut && response.hang) {
            std::unique_lock<std::mutex> lock(m_lock);
            // With hang, the connection stays open and silent, and no other connection is
            // accepted, until the destructor sets m_stopping.
            m_stopped.wait(lock, [this] { return m_stopping.load(); });
        } else if (!cut) {
            // Only full answers get a TLS close; a cut one ends abruptly when the socket is closed
            // in Run.
            SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
}
