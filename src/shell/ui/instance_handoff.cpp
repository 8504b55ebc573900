#include "shell/ui/instance_handoff.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// A plain AF_UNIX stream socket: the hand-off needs nothing of Qt Network, whose libraries
// would be loaded at every start.
namespace {

// The longest option text one connection may send, its newline included.
constexpr qsizetype kMaxLine = 512;
// Connections that have not sent their line yet; more are closed at once.
constexpr qsizetype kMaxClients = 16;

// The socket file: a name that is not a path lies in the temporary folder, where earlier
// builds (QLocalServer) put it, so that they and this one still meet.
bool SocketAddress(const QString& name, sockaddr_un* addr) {
  const QString file = name.startsWith(u'/') ? name : QDir::cleanPath(QDir::tempPath()) + u'/' + name;
  const QByteArray path = QFile::encodeName(file);
  *addr = {};
  addr->sun_family = AF_UNIX;
  if (name.isEmpty() || static_cast<size_t>(path.size()) >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.constData(), static_cast<size_t>(path.size()));
  return true;
}

// Closes fd with errno kept for the caller; -1.
int CloseFailed(int fd) {
  const int err = errno;
  close(fd);
  errno = err;
  return -1;
}

// A socket connected to addr, or -1 with errno set (EAGAIN: the listener's queue stayed full
// for timeout_ms). The timeouts also bound the client's writes.
int ConnectTo(const sockaddr_un& addr, int timeout_ms) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int ms = std::max(timeout_ms, 1);  // 0 would mean no limit
  const timeval tv{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int rc;
  do rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? fd : CloseFailed(fd);
}

// A listening socket at addr that only this user can connect to, or -1 with errno set.
int ListenOwnerOnly(const sockaddr_un& addr) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Until listen() nobody can connect, so the mode is in place before the first client.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return CloseFailed(fd);
  if (chmod(addr.sun_path, S_IRWXU) == 0 && listen(fd, 50) == 0) return fd;
  unlink(addr.sun_path);
  return CloseFailed(fd);
}

void PassOn(const QByteArray& line);

// One client: its line is read without blocking, answered "ok", passed on, and the connection
// closed. A client that hangs up first, or sends more than a line, is closed unanswered.
class Connection final : public QSocketNotifier {
 public:
  Connection(int fd, QObject* server) : QSocketNotifier(fd, QSocketNotifier::Read, server), fd_(fd) {
    connect(this, &QSocketNotifier::activated, this, &Connection::OnReadable);
  }
  ~Connection() override { End(); }

 private:
  void OnReadable() {
    char buf[kMaxLine];
    const ssize_t n = recv(fd_, buf, static_cast<size_t>(kMaxLine - line_.size()), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Finish();
    line_.append(buf, n);
    const qsizetype eol = line_.indexOf('\n');
    if (eol < 0) {
      if (line_.size() >= kMaxLine) Finish();
      return;
    }
    send(fd_, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
    const QByteArray text = line_.left(eol).trimmed();
    Finish();
    PassOn(text);
  }
  void End() {
    if (fd_ < 0) return;
    setEnabled(false);
    close(fd_);
    fd_ = -1;
  }
  // Closes now and leaves the server, so that nothing the receiver does can reach this one.
  void Finish() {
    End();
    setParent(nullptr);
    deleteLater();
  }

  int fd_;
  QByteArray line_;
};

// The listening socket; its connections are its children. Closing removes the socket file.
class Listener final : public QSocketNotifier {
 public:
  Listener(int fd, const char* path) : QSocketNotifier(fd, QSocketNotifier::Read), fd_(fd), path_(path) {
    connect(this, &QSocketNotifier::activated, this, &Listener::Accept);
  }
  ~Listener() override {
    setEnabled(false);
    close(fd_);
    unlink(path_.constData());
  }

 private:
  void Accept() {
    for (;;) {
      const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      if (children().size() >= kMaxClients)
        close(fd);
      else
        new Connection(fd, this);
    }
  }

  int fd_;
  QByteArray path_;
};

struct ServerState {
  QString name;
  std::function<void(const std::string&)> on_options;
  std::unique_ptr<Listener> listener;
};
ServerState& State() {
  static ServerState s;
  return s;
}

void PassOn(const QByteArray& line) {
  // The option text is CP932 bytes, as on the command line.
  if (State().on_options) State().on_options(std::string(line.constData(), static_cast<size_t>(line.size())));
}

bool Listen() {
  ServerState& s = State();
  if (s.listener) return true;
  sockaddr_un addr;
  if (!SocketAddress(s.name, &addr)) return false;
  int fd = ListenOwnerOnly(addr);
  if (fd < 0 && errno == EADDRINUSE) {
    // The name is taken: by a live instance, or by a socket left behind by a crash.
    const int probe = ConnectTo(addr, 300);
    if (probe >= 0 || errno == EAGAIN) {
      if (probe >= 0) close(probe);
      return false;
    }
    unlink(addr.sun_path);
    fd = ListenOwnerOnly(addr);
  }
  if (fd < 0) return false;
  s.listener = std::make_unique<Listener>(fd, addr.sun_path);
  return true;
}

// Sends all of data; false when the peer is gone or the send timeout passed.
bool SendAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The reply line, read until its newline or the end; each wait lasts at most timeout_ms.
std::string ReadReply(int fd, int timeout_ms) {
  std::string reply;
  while (reply.find('\n') == std::string::npos && reply.size() < 64) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    char buf[64];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
  }
  return reply;
}

}  // namespace

QString InstanceSocketName() {
  QByteArray env = qgetenv("KIVORA_INSTANCE_NAME");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  return u"Kivora-"_qs + QString::number(getuid());
}

bool HandOffToRunningInstance(const QString& name, const std::string& options, int timeout_ms) {
  sockaddr_un addr;
  if (!SocketAddress(name, &addr)) return false;
  const int fd = ConnectTo(addr, timeout_ms);
  if (fd < 0) return false;
  std::string line = options;
  std::replace(line.begin(), line.end(), '\n', ' ');
  line += '\n';
  // Waits for the running instance to acknowledge, so the options are not lost.
  const bool taken = SendAll(fd, line) && ReadReply(fd, timeout_ms).starts_with("ok");
  close(fd);
  return taken;
}

bool StartInstanceServer(const QString& name, std::function<void(const std::string&)> on_options) {
  State().name = name;
  State().on_options = std::move(on_options);
  return Listen();
}

void RetryListening() {
  if (!State().name.isEmpty()) Listen();
}

void StopInstanceServer() { State().listener.reset(); }
