#pragma once

#include <QByteArray>
#include <QString>

#include <list>
#include <memory>

struct zip;
struct zip_file;
struct zip_source;

// Schreibt eine neue ZIP-Datei mit Deflate-komprimierten Einträgen aus dem Speicher und einem
// Archivkommentar. Eine vorhandene Datei wird nie überschrieben. Das Archiv entsteht im Speicher und wird
// beim Schließen in eine Teildatei "<Datei>.kamvero-teil-<Prozessnummer>" im selben Ordner geschrieben,
// auf die Platte gebracht und erst dann umbenannt: die ZIP-Datei ist ganz da oder gar nicht. Eine
// Teildatei eines getöteten Laufs räumt VerwaisteTeileEntfernen beim nächsten Sichern weg.
class TZipSchreiber
{
public:
    TZipSchreiber() = default;
    ~TZipSchreiber();
    TZipSchreiber(const TZipSchreiber &) = delete;
    TZipSchreiber &operator=(const TZipSchreiber &) = delete;

    bool Oeffnen(const QString &datei);
    bool Hinzufuegen(const QString &eintrag, const QByteArray &inhalt);
    bool SetzeKommentar(const QString &kommentar);
    bool Schliessen();
    // Verwirft die Datei (nichts wird geschrieben).
    void Verwerfen();

    QString Fehler() const { return m_fehler; }

    // Der Name der Teildatei zu datei, solange dieser Prozess sie schreibt.
    static QString TeilName(const QString &datei);
    // Entfernt im Ordner die Teildateien von Prozessen, die nicht mehr laufen, und nur solche; liefert
    // ihre Zahl.
    static int VerwaisteTeileEntfernen(const QString &verzeichnis);

private:
    bool fehler(const QString &was);

    zip *m_zip = nullptr;
    zip_source *m_puffer = nullptr;
    QString m_datei;
    std::list<QByteArray> m_inhalte; // müssen bis zum Schließen leben
    QString m_fehler;
};

// Liest eine ZIP-Datei: Archivkommentar, Namen und Inhalte der Einträge (mit Größengrenze).
class TZipLeser
{
public:
    TZipLeser() = default;
    ~TZipLeser();
    TZipLeser(const TZipLeser &) = delete;
    TZipLeser &operator=(const TZipLeser &) = delete;

    // false, wenn die Datei fehlt oder kein lesbares ZIP-Archiv ist.
    bool Oeffnen(const QString &datei);
    QString Kommentar() const;
    int Anzahl() const;
    QString Name(int index) const;
    // Die Größe des ausgepackten Eintrags laut Verzeichnis (kann lügen), -1 wenn unbekannt.
    qint64 Groesse(int index) const;
    // Ist der Eintrag mit Deflate komprimiert?
    bool IstDeflate(int index) const;
    // Liest einen Eintrag ganz in den Speicher; false, wenn er beschädigt, verschlüsselt oder
    // größer als maxGroesse Bytes ist.
    bool Lies(int index, qint64 maxGroesse, QByteArray &inhalt);

    // Ein geöffneter Eintrag, der in Stücken gelesen wird (ausgepackt wird nur, was gelesen wird).
    class TStrom
    {
    public:
        ~TStrom();
        TStrom(const TStrom &) = delete;
        TStrom &operator=(const TStrom &) = delete;
        // Bis zu groesse Bytes; 0 am Ende, -1 bei einem Fehler (Fehler() sagt welcher).
        qint64 Lies(char *puffer, qint64 groesse);
        QString Fehler() const { return m_fehler; }

    private:
        friend class TZipLeser;
        explicit TStrom(zip_file *datei) : m_datei(datei) {}
        zip_file *m_datei = nullptr;
        QString m_fehler;
    };
    // Öffnet einen Eintrag zum Lesen in Stücken; nullptr, wenn das nicht geht (Fehler() sagt warum).
    // Der Strom muss vor dem Leser enden.
    std::unique_ptr<TStrom> Oeffne(int index);

    QString Fehler() const { return m_fehler; }

private:
    zip *m_zip = nullptr;
    QString m_fehler;
};
