#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <map>
#include <optional>

// Die Befehle von kamvero-cli. Jeder Befehl liefert den Rückgabewert des Programms:
// 0 Erfolg, 1 fachlicher Fehler, 2 falscher Aufruf.
namespace Cli {

struct Ausgabe
{
    QTextStream &out;
    QTextStream &err;
};

using Befehl = std::function<int(const QStringList &argumente, Ausgabe &aus)>;

struct BefehlsEintrag
{
    QString aufruf;   // Kurzbeschreibung für den Hilfetext
    Befehl ausfuehren;
};

// Jede Befehlsgruppe trägt sich hier ein.
std::map<QString, BefehlsEintrag> &register_();
struct Anmeldung
{
    Anmeldung(const QString &name, const QString &aufruf, Befehl b);
};

int ausfuehren(const QStringList &argumente);

// Betriebsnummer mit 1 bis 12 Ziffern.
bool betriebsnummerLesen(const QString &text, qint64 &betNr);
// Beginn des Düngejahrs als gültiges Datum jjjjmmtt.
bool wjVonLesen(const QString &text, int &wjVon);
int falscherAufruf(Ausgabe &aus, const QString &grund = QString());
// Positionsargumente und erlaubte Schalter eines Aufrufs; Schalter mit Wert stehen in mitWert.
struct TArgumente
{
    QStringList Positionen;
    QStringList Schalter;
    std::map<QString, QString> Werte;
};
// Liest die Argumente; bei einem unbekannten Schalter oder fehlendem Wert: nichts, rc ist dann gesetzt.
std::optional<TArgumente> argumenteLesen(const QStringList &args, const QStringList &schalter, const QStringList &mitWert,
                                         Ausgabe &aus, int &rc);
// NUMMER und WJVON aus den ersten beiden Positionen; bei falschen Werten false und rc gesetzt.
bool schluesselLesen(const QStringList &pos, qint64 &betNr, int &wjVon, Ausgabe &aus, int &rc);
// Meldungen des Kerns (Zeilenenden \r\n) mit einfachen Zeilenenden für die Konsole.
QString zeilen(QString text);
// Text für eine Ausgabezeile: Steuer- und unsichtbare Formatzeichen werden als \t, \n, \r, \xHH
// oder \uHHHH geschrieben, der umgekehrte Schrägstrich als \\; alles andere bleibt.
QString sichtbar(const QString &text);
// Option vor dem Befehl: eine unbrauchbare Datenbankdatei umbenennen und neu anlegen.
QString BeiseiteOption();
// Wurde die Option angegeben?
bool &unbrauchbareBeiseitelegen();

} // namespace Cli
