#pragma once
// The program's own service on the D-Bus session bus: the name "Vantor.Express", object "/",
// interface "Vantor.Express" with the method Quit, by which another program ends this one at
// once (no save question). A second copy of the program finds the name taken and goes on
// without it.

#include <QObject>

namespace vantor::platform {

class ProgramService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Vantor.Express")
public:
    static constexpr const char* kServiceName = "Vantor.Express";

    explicit ProgramService(QObject* parent = nullptr);
    ~ProgramService() override;

    // Whether this copy of the program holds the name on the bus.
    bool Registered() const { return registered_; }

public slots:
    // Called over the bus.
    void Quit();

signals:
    void quitRequested();

private:
    bool registered_ = false;
};

} // namespace vantor::platform
