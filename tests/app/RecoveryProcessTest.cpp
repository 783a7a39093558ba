// The built program killed with SIGKILL after an edit, and started again: the recovery copy, the
// question, Yes and No. The program runs on Qt's VNC platform (offscreen, with keys sent over a
// socket) with private home, state and settings folders and a private copy of its program folder.
#include "document/PageDocument.h"
#include "document/Recovery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vantor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// X keysyms for Alt, Tab and Return, sent in key events; letters and digits go as their own
// characters.
constexpr std::uint32_t kAlt = 0xffe9, kTab = 0xff09, kReturn = 0xff0d;

// A port nobody listens on now.
int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind takes a free port from the kernel, and getsockname reads back
    // which one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    // The socket is already closed, so the port is free for the program's VNC server to take.
    return ntohs(address.sin_port);
}

// One run of the program; killed with SIGKILL when the test is done with it.
class Program {
public:
    Program(const std::string& executable, const std::string& root, int port)
    {
        // The child replaces itself with the program and never returns into the test; the parent
        // keeps the child's pid.
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string platform = "QT_QPA_PLATFORM=vnc:size=800x600:port=" + std::to_string(port);
            const std::string home = "HOME=" + root + "/home";
            const std::string config = "XDG_CONFIG_HOME=" + root + "/config";
            const std::string state = "XDG_STATE_HOME=" + root + "/state";
            const std::string data = "XDG_DATA_HOME=" + root + "/data";
            const std::string runtime = "XDG_RUNTIME_DIR=" + root + "/runtime";
            // A session bus address that points at nothing, so the program reaches no desktop
            // services of the user.
            const std::string bus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + root + "/no-bus";
            const char* env[] = {platform.c_str(), home.c_str(), config.c_str(), state.c_str(), data.c_str(),
                                 runtime.c_str(), bus.c_str(), "PATH=/usr/bin:/bin", nullptr};
            const char* argv[] = {executable.c_str(), nullptr};
            ::execve(executable.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(env));
            ::_exit(127);
        }
    }
    ~Program() { Kill(); }
    // SIGKILL gives the program no chance to clean up, as in a crash; waitpid reaps the child so
    // that it leaves no zombie.
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Set to 0, so a second Kill and the destructor do nothing.
        pid_ = 0;
    }
    // WNOHANG makes waitpid return 0 at once while the child still runs.
    bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

// Just enough of the remote framebuffer protocol to press keys.
class KeyLink {
public:
    ~KeyLink()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Connect(int port)
    {
        // Up to 200 tries 50 ms apart, about 10 seconds for the program to open its VNC port.
        for (int attempt = 0; attempt < 200; ++attempt) {
            // A new socket each try, since one whose connect has failed is closed and not reused.
            fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                return Handshake();
            ::close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void Key(std::uint32_t keysym, bool down)
    {
        // An RFB KeyEvent: message type 4, the down flag, two padding bytes, then the keysym with
        // its high byte first.
        const std::uint8_t message[8] = {4, static_cast<std::uint8_t>(down), 0, 0,
                                         static_cast<std::uint8_t>(keysym >> 24), static_cast<std::uint8_t>(keysym >> 16),
                                         static_cast<std::uint8_t>(keysym >> 8), static_cast<std::uint8_t>(keysym)};
        static_cast<void>(::send(fd_, message, sizeof message, MSG_NOSIGNAL));
        // A pause after each event gives the program time to handle it before the next one.
        std::this_thread::sleep_for(30ms);
    }
    void Press(std::uint32_t keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }
    void Type(const std::string& text)
    {
        // Each byte is sent as a keysym of its own value, which fits plain ASCII text.
        for (unsigned char c : text)
            Press(c);
    }

private:
    // Loops because read may return fewer bytes than asked; an error or a closed connection ends
    // it with false.
    bool Read(void* into, std::size_t size)
    {
        auto* p = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t n = ::read(fd_, p, size);
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Write(const void* bytes, std::size_t size)
    {
        return ::send(fd_, bytes, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }
    bool Handshake()
    {
        char version[12];
        if (!Read(version, 12))
            return false;
        // A 3.3 server sends the chosen security type as 4 bytes once the client repeats its
        // version.
        if (std::string(version, 12) == "RFB 003.003\n") {
            // Version 3.3: the server names the one security type itself.
            std::uint8_t security[4];
            if (!Write("RFB 003.003\n", 12) || !Read(security, 4))
                return false;
            return ClientInit();
        }
        // Any other server is answered as version 3.8: a count of security types, the list, the
        // type chosen, and a 4-byte result.
        if (!Write("RFB 003.008\n", 12))
            return false;
        std::uint8_t count = 0;
        if (!Read(&count, 1) || count == 0)
            return false;
        std::vector<std::uint8_t> types(count);
        if (!Read(types.data(), count))
            return false;
        // Security type 1, no authentication.
        const std::uint8_t none = 1;
        std::uint8_t result[4];
        if (!Write(&none, 1) || !Read(result, 4))
            return false;
        return ClientInit();
    }
    bool ClientInit()
    {
        // ClientInit with the shared flag set; the server answers with the 24-byte ServerInit.
        const std::uint8_t shared = 1;
        std::uint8_t init[24];
        if (!Write(&shared, 1) || !Read(init, 24))
            return false;
        // The last four bytes of ServerInit hold the length of the desktop name, high byte first;
        // the name is read so that nothing is left unread.
        std::vector<char> name((init[20] << 24) | (init[21] << 16) | (init[22] << 8) | init[23]);
        return Read(name.data(), name.size());
    }
    int fd_ = -1;
};

// The copies in a folder; a write cut short leaves only a hidden temporary file, never a copy.
std::vector<fs::path> Files(const fs::path& folder)
{
    std::vector<fs::path> files;
    // The error code makes a missing folder give an empty list rather than throw.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    return files;
}

std::string ParagraphOf(const fs::path& file)
{
    const LoadedDocument loaded = LoadPageDocument(file.string());
    // The text only when the copy holds exactly one block and that block is a paragraph.
    return loaded.page.Count() == 1 && loaded.page.Block(0).If<TBlockPara>()
               ? loaded.page.Block(0).As<TBlockPara>().Text
               : std::string("(not one paragraph)");
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    // Checked once more after the loop, so a condition met just at the limit still counts.
    return done();
}

TEST(RecoveryProcess, AKilledProgramLeavesItsEditAndTheNextStartOffersIt)
{
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString();
    const fs::path program = fs::path(root) / "program";
    // A private copy of the program folder, so the runs touch none of the built files.
    fs::copy(VANTOR_PROGRAM_FOLDER, program, fs::copy_options::recursive);
    for (const char* sub : {"home", "config", "state", "data", "runtime"})
        fs::create_directories(fs::path(root) / sub);
    // The XDG base directory rules ask for mode 0700 on the runtime folder.
    fs::permissions(fs::path(root) / "runtime", fs::perms::owner_all);
    const std::string executable = (program / "vantor-express").string();
    // The recovery folder under the private XDG_STATE_HOME.
    const fs::path recovery = fs::path(root) / "state/Vantor Express/recovery";

    // First run: the Build screen, a paragraph put in from the toolbox, a text typed into it.
    const int port = FreePort();
    Program first(executable, root, port);
    KeyLink keys;
    ASSERT_TRUE(keys.Connect(port));
    std::this_thread::sleep_for(3s); // the splash, then the window
    // Alt+2 goes to the Build screen.
    keys.Key(kAlt, true);
    keys.Press('2');
    keys.Key(kAlt, false);
    std::this_thread::sleep_for(1500ms); // the mascot walks
    keys.Press(kReturn);                 // a paragraph from the toolbox
    keys.Press(kTab);                    // to the page column
    keys.Press(kReturn);                 // into the paragraph's panel
    keys.Type("Saved by recovery");
    // Waits until exactly one copy exists and it holds the typed text, so the kill comes after the
    // copy is written.
    ASSERT_TRUE(WaitFor([&] { return Files(recovery).size() == 1 && ParagraphOf(Files(recovery)[0]) == "Saved by recovery"; }))
        << "no recovery copy with the edit";
    const pid_t firstPid = first.Pid();
    // The pid is taken before Kill, which sets it to 0.
    first.Kill();
    ASSERT_EQ(Files(recovery).size(), 1u);
    const fs::path left = Files(recovery)[0];
    // The copy is named by the pid of the run that made it and the page's name.
    EXPECT_EQ(left.filename().string(), std::to_string(firstPid) + "-Untitled.wpx");
    EXPECT_EQ(ParagraphOf(left), "Saved by recovery");

    // Second run: the question; Yes opens the page, whose copy is now the second run's.
    {
        const int port2 = FreePort();
        Program second(executable, root, port2);
        KeyLink keys2;
        ASSERT_TRUE(keys2.Connect(port2));
        std::this_thread::sleep_for(3s);
        // Return answers the recovery question with its default button.
        keys2.Press(kReturn); // Yes is the question's default button
        const std::string mine = std::to_string(second.Pid()) + "-Untitled.wpx";
        ASSERT_TRUE(WaitFor([&] {
            const auto files = Files(recovery);
            // Once the page is open, its copy carries the second run's pid and the first run's
            // copy is gone.
            return files.size() == 1 && files[0].filename() == mine;
        })) << "Yes did not open the recovered page: " << [&] {
            std::string names;
            for (const fs::path& file : Files(recovery))
                names += file.filename().string() + " ";
            return names;
        }();
        // The reopened page still holds the edit of the first run.
        EXPECT_EQ(ParagraphOf(recovery / mine), "Saved by recovery");
        second.Kill();
    }

    // Third run: No sets the copy aside in "recovered".
    {
        const int port3 = FreePort();
        Program third(executable, root, port3);
        KeyLink keys3;
        ASSERT_TRUE(keys3.Connect(port3));
        std::this_thread::sleep_for(3s);
        // Alt+N picks No in the question.
        keys3.Key(kAlt, true);
        keys3.Press('n');
        keys3.Key(kAlt, false);
        // No leaves the recovery folder empty and moves the one copy into its "recovered"
        // subfolder, its text unchanged.
        ASSERT_TRUE(WaitFor([&] { return Files(recovery).empty() && Files(recovery / "recovered").size() == 1; }))
            << "No did not set the copy aside";
        EXPECT_EQ(ParagraphOf(Files(recovery / "recovered")[0]), "Saved by recovery");
        third.Kill();
    }
}

} // namespace
} // namespace vantor
