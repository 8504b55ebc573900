#include "shell/ui/instance_handoff.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

QString TestName(const char* what) {
  return u"kivora-"_qs + QString::fromLatin1(what) + u"-"_qs + QString::number(QCoreApplication::applicationPid());
}

// Where a hand-off name's socket lies: the temporary folder, as for earlier builds.
std::string SocketFile(const QString& name) { return (QDir::cleanPath(QDir::tempPath()) + u'/' + name).toStdString(); }

// A plain socket listening at file (another instance) or connected to it (a client); -1 on failure.
int RawSocket(const std::string& file, bool listening) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, file.c_str(), sizeof a.sun_path - 1);
  const auto* addr = reinterpret_cast<const sockaddr*>(&a);
  if (listening ? bind(fd, addr, sizeof a) == 0 && listen(fd, 4) == 0 : connect(fd, addr, sizeof a) == 0) return fd;
  close(fd);
  return -1;
}

// The hand-off from another thread while this one runs the server's events.
bool HandOffWhileServing(const QString& name, const std::string& options) {
  auto handed = std::async(std::launch::async, [&] { return HandOffToRunningInstance(name, options, 10000); });
  while (handed.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents();
  return handed.get();
}

// Runs the server's events until it closed the client fd; what it answered before.
std::string ServeUntilClosed(int fd) {
  std::string reply;
  for (int i = 0; i < 2000; ++i) {
    QCoreApplication::processEvents();
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) continue;
    char buf[64];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return reply;
    reply.append(buf, static_cast<size_t>(n));
  }
  ADD_FAILURE() << "the server kept the connection open";
  return reply;
}

// A socket held by a live instance is left alone; once that instance has ended without
// removing it (a crash), a retry takes the name over. Only this user can connect.
TEST(InstanceServer, TakesOverAStaleSocketOnlyAfterItsHolderEnded) {
  const QString name = TestName("stale");
  const std::string file = SocketFile(name);
  unlink(file.c_str());
  const int holder = RawSocket(file, true);
  ASSERT_GE(holder, 0);
  std::vector<std::string> received;
  EXPECT_FALSE(StartInstanceServer(name, [&](const std::string& text) { received.push_back(text); }));
  const int client = RawSocket(file, false);
  EXPECT_GE(client, 0) << "the live instance lost its socket";
  close(client);

  close(holder);
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  RetryListening();
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
  // Newlines become spaces; the text arrives trimmed, its CP932 bytes as they were.
  EXPECT_TRUE(HandOffWhileServing(name, "  -C7203\n-D2 \x83\x65\x83\x58\x83\x67 \n"));
  EXPECT_EQ(received, (std::vector<std::string>{"-C7203 -D2 \x83\x65\x83\x58\x83\x67"}));

  StopInstanceServer();
  EXPECT_NE(stat(file.c_str(), &st), 0) << "the socket stayed after the end";
  EXPECT_FALSE(HandOffToRunningInstance(name, "-C7203", 1000));
}

// One line per connection, answered "ok". A client that sends more than a line, or hangs up
// before its newline, is closed unanswered and reaches nothing; a silent one blocks nobody.
TEST(InstanceServer, MisbehavingClientsNeitherBlockNorReachTheProgram) {
  const QString name = TestName("clients");
  const std::string file = SocketFile(name);
  std::vector<std::string> received;
  ASSERT_TRUE(StartInstanceServer(name, [&](const std::string& text) { received.push_back(text); }));
  const int silent = RawSocket(file, false);
  ASSERT_GE(silent, 0);
  struct Case {
    const char* what;
    std::string sent;
    bool hang_up;
    const char* reply;
  };
  for (const Case& c : {Case{"a line", "-C13\n", false, "ok\n"},
                        Case{"over the limit", std::string(600, 'x') + "\n", false, ""},
                        Case{"a hang-up before the newline", "-C14", true, ""},
                        Case{"a hang-up at once", "", true, ""}}) {
    SCOPED_TRACE(c.what);
    const int fd = RawSocket(file, false);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(send(fd, c.sent.data(), c.sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.sent.size()));
    if (c.hang_up) shutdown(fd, SHUT_WR);
    EXPECT_EQ(ServeUntilClosed(fd), c.reply);
    close(fd);
  }
  EXPECT_TRUE(HandOffWhileServing(name, "-C7203"));
  EXPECT_EQ(received, (std::vector<std::string>{"-C13", "-C7203"}));
  close(silent);
  StopInstanceServer();
}

}  // namespace
