#pragma once
// vantor-page's commands for git servers: adding one, publishing to it and undoing a publish.

#include "publish/PublishPlan.h"
#include "publish/Upload.h"
#include "publish/WWWServer.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace vantor {

struct GitServerArguments {
    std::string name, address, branch, directory, url, user, sshKey;
    bool flat = false;
};
// `servers add NAME --protocol git --address REPO ...`: the record to store, with the token
// from the first line of `in`; an error text (for exit status 2) when the arguments do not do.
std::string MakeGitServer(const GitServerArguments& arguments, std::istream& in, tWWWServerType& server);

struct GitPublishArguments {
    std::string documentPath, htmlFolder, trustFingerprint;
    std::optional<std::string> pageText; // the page's bytes when not read from the site folder
    UploadList files;
    bool allowPlainHttp = false; // --allow-plain-ftp
    bool makeBranch = false;     // --make-branch
};
// Publishes to the git server; progress and failures on `err`. Exit status 0 when the branch
// holds the page.
int GitPublishCommand(const tWWWServerType& server, const GitPublishArguments& arguments, std::ostream& err);
// What a publish to the git server would send, replace, delete and keep (`plan`), changing
// nothing on the host; failures on `err`. Exit status 0 when the plan was made.
int GitPlanCommand(const tWWWServerType& server, const GitPublishArguments& arguments, std::optional<PublishPlan>& plan,
                   std::ostream& err);
// Undoes the last publish from this computer to the git server.
int GitRollbackCommand(const tWWWServerType& server, const GitPublishArguments& arguments, std::ostream& err);

} // namespace vantor
