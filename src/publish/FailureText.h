#pragma once
// The second line of every failure message of a publish: what happened, in plain words, and
// what to try. One switch on the kind of the failure (TransferFailure) for every way of
// publishing; where FTP and git name a thing differently (a server or a host, the address or
// the repository's address) the wording follows the place.

#include "publish/TransferResult.h"
#include "publish/WWWServer.h"

#include <string>
#include <string_view>

namespace vantor {

// Where a failure happened, as far as its second line names it.
struct FailurePlace {
    bool git = false;
    std::string address;  // as the user gave it: host[:port], or the repository's address
    std::string host;     // empty when the address cannot be read
    int port = 0;         // 0: not known
    std::string typeName; // FTP: the connection type's name ("SFTP", "FTP with TLS", ...)
    std::string directory; // FTP: the remote directory in question; empty: the login directory
    std::string branch;     // git: the branch the host publishes
    std::string keyFile;    // git over SSH: the key file; empty: the SSH agent's keys
    std::string workFolder; // git: the copy of the repository on this computer
};

// The place of a failure with this server; `directory` is the remote directory in question.
FailurePlace FailurePlaceOf(const tWWWServerType& server, std::string_view directory = {});

std::string ExplainFailure(const TransferResult& failure, const FailurePlace& place);
inline std::string ExplainFailure(const TransferResult& failure, const tWWWServerType& server,
                                  std::string_view directory = {})
{
    return ExplainFailure(failure, FailurePlaceOf(server, directory));
}

} // namespace vantor
