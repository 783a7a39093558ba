/*
 * Handles the pieces of an FTP or SFTP address. ParseFtpAddress splits what the user typed into a
 * host and a port, and FtpAuthority joins them back. EscapeFtpPath percent-encodes a remote path,
 * and NormalCertificateFingerprint brings a fingerprint into one fixed form.
 */
#include "publish/FtpSession.h"

namespace vantor {

namespace {

bool AllDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

int DefaultPort(FtpProtocol protocol)
{
    return protocol == FtpProtocol::Sftp ? 22 : 21;
}

std::optional<FtpHostPort> ParseFtpAddress(std::string_view address, int defaultPort)
{
    while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
    while (!address.empty() && address.back() == ' ') address.remove_suffix(1);
    const auto dropScheme = [&](std::string_view scheme) {
        if (address.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if ((address[i] | 0x20) != scheme[i] && address[i] != scheme[i]) return false;
        address.remove_prefix(scheme.size());
        return true;
    };
    if (!dropScheme("ftp://") && !dropScheme("ftps://") && dropScheme("sftp://") && defaultPort == 21)
        defaultPort = 22;
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    // Once the trailing slashes are gone, any slash, space, '@', '?', '#' or backslash left
    // rejects the address, so "host/dir" and "user@host" give nothing.
    if (address.empty() || HasControlCharacter(address) || address.find_first_of(" /@?#\\") != std::string_view::npos)
        return std::nullopt;

    FtpHostPort result;
    result.port = defaultPort;
    std::string_view portText;
    if (address.front() == '[') {
        const size_t close = address.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        result.host = std::string(address.substr(1, close - 1));
        std::string_view rest = address.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        const size_t firstColon = address.find(':');
        if (firstColon == std::string_view::npos) {
            result.host = std::string(address);
        } else if (address.find(':', firstColon + 1) != std::string_view::npos) {
            result.host = std::string(address); // a bare IPv6 address
        } else {
            result.host = std::string(address.substr(0, firstColon));
            portText = address.substr(firstColon + 1);
            if (result.host.empty() || portText.empty()) return std::nullopt;
        }
    }
    if (!portText.empty()) {
        // The length is checked before std::stoi, so a long run of digits never reaches it.
        // "65536" passes the length check and fails the range check.
        if (!AllDigits(portText) || portText.size() > 5) return std::nullopt;
        result.port = std::stoi(std::string(portText));
        if (result.port < 1 || result.port > 65535) return std::nullopt;
    }
    return result;
}

std::string FtpAuthority(const FtpHostPort& hostPort)
{
    // Any colon in the host is taken as IPv6 and gets brackets: {"::1", 21} gives "[::1]:21".
    const bool v6 = hostPort.host.find(':') != std::string::npos;
    return (v6 ? "[" + hostPort.host + "]" : hostPort.host) + ":" + std::to_string(hostPort.port);
}

std::string EscapeFtpPath(std::string_view path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        // Anything else becomes %XX in capital hex, so a space gives "%20".
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string NormalCertificateFingerprint(std::string_view text)
{
    std::string digits;
    for (char c : text) {
        if (c == ':') continue;
        const char upper = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c;
        if (!((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F'))) return {};
        digits += upper;
    }
    // Colons are dropped and a-f raised first, so "ab:cd:..." and "ABCD..." agree. Anything but
    // exactly 64 hex digits (32 bytes) gives an empty string.
    if (digits.size() != 64) return {};
    std::string pairs;
    for (size_t i = 0; i < digits.size(); i += 2) {
        if (i) pairs += ':';
        pairs += digits.substr(i, 2);
    }
    return pairs;
}

} // namespace vantor
