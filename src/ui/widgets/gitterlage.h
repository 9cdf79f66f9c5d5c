#pragma once

#include <QString>

#include <map>
#include <optional>

// Gemerkte Ansicht der Listengitter je Formular: Breiten der Spalten, die der Benutzer verändert hat,
// ausgeblendete Spalten, und ob vor dem Löschen von Zeilen gefragt wird. Das Hauptfenster nennt die
// Datei (neben Konfig.ini); ohne Datei gilt das Gemerkte nur bis zum Programmende.
class TGitterLage
{
public:
    static TGitterLage &Instanz();

    // Datei der Ablage; leer: nur im Speicher. Beim Setzen wird der Speicher verworfen.
    void SetDatei(const QString &datei);
    const QString &Datei() const { return m_datei; }

    // Breite einer Spalte (nach Kopftext) eines Formulars, wenn der Benutzer sie gesetzt hat.
    std::optional<int> Breite(const QString &formular, const QString &spalte) const;
    void SetBreite(const QString &formular, const QString &spalte, int breite);
    bool Ausgeblendet(const QString &formular, const QString &spalte) const;
    void SetAusgeblendet(const QString &formular, const QString &spalte, bool aus);
    // Vergisst Breiten und ausgeblendete Spalten eines Formulars.
    void Zuruecksetzen(const QString &formular);

    // Frage vor dem Löschen von Zeilen (Vorgabe: ja).
    bool LoeschenFragen() const;
    void SetLoeschenFragen(bool fragen);

private:
    QString schluessel(const QString &formular, const QString &spalte, const QString &art) const;
    QString wert(const QString &schluessel) const;
    void setWert(const QString &schluessel, const QString &wert);
    void entfernen(const QString &praefix);

    QString m_datei;
    mutable std::map<QString, QString> m_werte;
    mutable bool m_geladen = false;
};
