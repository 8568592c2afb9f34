#pragma once
#include <QString>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace testenv {

// The temporary HOME of this test process (its documents folder is HOME/Documents).
QString home();
QString documents();
// The user data folder the program uses under the temporary HOME.
QString dataFolder();
// Path of the simulated device library, empty when it was not built.
QString devsimLibrary();
QString fixtures();

// Runs a task to completion on the event loop and returns its result.
template <typename T>
T run(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<> &&task) { QCoro::waitFor(std::move(task)); }

// Processes events for the given time.
void spin(int ms);

} // namespace testenv
