#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TBetrieb;
class TDM;

// Der Kopf einer 170-kg-N-Datei aus Tessaro: Betriebsnummer, Beginn des Bilanzjahrs und Version des
// schreibenden Programms, jeweils aus einer Zeile mit "Betrieb:", "Jahr:" bzw. "Tessaro:".
class TImport170Info
{
public:
    explicit TImport170Info(const QStringList &zeilen);

    bool IstGueltigeDatei() const { return !BetNr.isEmpty() && !WJ.isEmpty() && !TessaroVersion.isEmpty(); }
    // Abweichungen von Betriebsjahr, je Zeile mit CR LF; leer, wenn die Datei passt.
    QString Check(const TBetrieb &betrieb) const;
    QString Text() const;

    QString BetNr;
    QString WJ;
    QString TessaroVersion;
};

// Einlesen einer 170-kg-N-Datei in ein Betriebsjahr: die Zeilen werden unverändert gespeichert.
namespace Tessaro170Import {

// Die Zeilen der Datei (UTF-8, eine Byte-Order-Mark entscheidet), "\r" am Zeilenende entfernt. Eine Zeile,
// die nicht in die Spalte passt, wird nicht gekürzt: TFormatFehler mit Datei und Zeile.
QStringList ZeilenLesen(const QByteArray &daten, const QString &dateiname);
QStringList ZeilenAusDatei(const QString &pfad);

inline QString UngueltigeDatei()
{
    return QStringLiteral("Dies ist keine gültige ORVA 170 kg N Export Datei aus Tessaro.\r\nDer Import wurde abgebrochen.");
}
// Was vor dem Import zu fragen ist (Abweichungen, vorhandene Daten); leer, wenn nichts.
QString Fragen(const TImport170Info &info, const TBetrieb &betrieb);
// Die ganze Frage an den Benutzer zu diesem Text.
QString FrageText(const QString &fragen);

// Ersetzt die Zeilen des Betriebsjahrs: gespeichert in einer Transaktion, ins Betriebsjahr erst danach.
void Speichern(TDM &dm, TBetrieb &betrieb, const QStringList &zeilen);

} // namespace Tessaro170Import
