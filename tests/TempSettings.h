#pragma once
// A real settings file in a temporary folder for the length of a test: XDG_CONFIG_HOME points
// there, the program's key exists, and the old value comes back afterwards. XDG_STATE_HOME
// points there too, so that recovery copies stay out of the user's folders.

#include "core/uRegistry.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace vantor {

class TempSettings {
public:
    // Without `withProgramKey` the file starts empty, as before the program's first start.
    explicit TempSettings(bool withProgramKey = true)
    {
        hadOld_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        old_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        hadOldState_ = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        oldState_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", dir_.filePath("state").toLocal8Bit());
        if (withProgramKey) {
            TVantorReg reg;
            reg.OpenProductSubKey("", true);
        }
    }
    ~TempSettings()
    {
        if (hadOld_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        if (hadOldState_)
            qputenv("XDG_STATE_HOME", oldState_);
        else
            qunsetenv("XDG_STATE_HOME");
    }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    std::string Read(std::string_view name) const { return ReadSetting(kGeneralSection, name); }
    void Write(std::string_view name, std::string_view value) { WriteSetting(kGeneralSection, name, value); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
    bool hadOld_ = false;
    QByteArray oldState_;
    bool hadOldState_ = false;
};

} // namespace vantor
