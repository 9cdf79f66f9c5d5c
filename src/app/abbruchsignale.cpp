#include "app/abbruchsignale.h"

#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace TAbbruchSignale {

namespace {

// Pfade als feste Puffer: der Signalbehandler darf nur asynchron-signalsichere Aufrufe machen
// (write, unlink, rmdir, _exit), keine Speicherverwaltung.
struct TPfad
{
    std::array<char, 4096> text{};
    std::atomic<bool> gesetzt{false};
};

std::array<TPfad, 2> &pfade()
{
    static std::array<TPfad, 2> p;
    return p;
}

void schreiben(const char *text)
{
    const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)n;
}

extern "C" void behandeln(int signal)
{
    switch (signal) {
    case SIGINT:
        schreiben("\nAbgebrochen (SIGINT): nicht gespeicherte Arbeit wurde verworfen.\n");
        break;
    case SIGTERM:
        schreiben("\nBeendet (SIGTERM): nicht gespeicherte Arbeit wurde verworfen.\n");
        break;
    default:
        schreiben("\nBeendet (SIGHUP): nicht gespeicherte Arbeit wurde verworfen.\n");
        break;
    }
    TPfad &vermerk = pfade()[size_t(TAufraeumen::Vermerk)];
    if (vermerk.gesetzt.load())
        ::unlink(vermerk.text.data());
    TPfad &ordner = pfade()[size_t(TAufraeumen::Laufzeitordner)];
    if (ordner.gesetzt.load())
        ::rmdir(ordner.text.data());
    ::_exit(128 + signal);
}

} // namespace

void Einrichten()
{
    struct sigaction aktion {};
    aktion.sa_handler = behandeln;
    sigemptyset(&aktion.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&aktion.sa_mask, s);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &aktion, nullptr);
    // Ein früher gesperrtes Signal (von einem Elternprozess geerbt) käme sonst nie an.
    sigset_t frei;
    sigemptyset(&frei);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&frei, s);
    ::pthread_sigmask(SIG_UNBLOCK, &frei, nullptr);
}

void BeimAbbruchEntfernen(TAufraeumen was, const QString &pfad)
{
    TPfad &p = pfade()[size_t(was)];
    p.gesetzt.store(false);
    const QByteArray name = QFile::encodeName(pfad);
    if (name.isEmpty() || name.size() >= qsizetype(p.text.size()))
        return;
    std::memcpy(p.text.data(), name.constData(), size_t(name.size()));
    p.text[size_t(name.size())] = '\0';
    p.gesetzt.store(true);
}

} // namespace TAbbruchSignale
