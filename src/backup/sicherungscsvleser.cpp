#include "backup/sicherungscsvleser.h"

#include "core/formatfehler.h"

#include <algorithm>

namespace {

// Die meisten Tabellendateien eines Betriebs sind klein: das erste Stück ist es auch, jedes weitere doppelt so
// groß bis zur vollen Größe.
constexpr qint64 ErstesStueck = 16 * 1024;
constexpr qint64 StueckGroesse = 256 * 1024;

int zeilenumbrueche(QStringView text)
{
    return int(text.count(u'\n'));
}

// Länge des Anfangs von daten, der mit einer vollständigen UTF-8-Folge endet: eine am Ende angefangene
// Folge gehört zum nächsten Stück.
qsizetype vollstaendigeFolgen(const char *daten, qsizetype n)
{
    for (qsizetype j = n - 1; j >= 0 && j >= n - 4; --j) {
        const auto b = static_cast<unsigned char>(daten[j]);
        if ((b & 0xC0) == 0x80)
            continue; // Folgebyte
        if (b < 0x80)
            return n;
        const qsizetype laenge = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        return n - j < laenge ? j : n;
    }
    return n;
}

} // namespace

TSicherungsCsvLeser::TSicherungsCsvLeser(TByteQuelle quelle, const QString &dateiname)
    : m_stueck(ErstesStueck)
    , m_quelle(std::move(quelle))
    , m_datei(dateiname)
    // Ohne Zustand: Stücke enden immer an Zeichengrenzen. Ein Byte-Order-Mark wird unten selbst entfernt.
    , m_dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
{
    std::vector<TCsvFeld> felder;
    int beginn = 0;
    if (!naechsterSatz(felder, beginn))
        return;
    for (const TCsvFeld &f : felder) {
        const QString name = f.Text.trimmed();
        if (name.isEmpty())
            fehler(beginn, QStringLiteral("Die Kopfzeile enthält einen leeren Spaltennamen."));
        if (m_spalten.contains(name, Qt::CaseInsensitive))
            fehler(beginn, QStringLiteral("Die Spalte \"%1\" steht doppelt in der Kopfzeile.").arg(name));
        m_spalten.append(name);
    }
}

void TSicherungsCsvLeser::fehler(int zeile, const QString &text) const
{
    throw TFormatFehler(m_datei, zeile, text);
}

bool TSicherungsCsvLeser::nachfuellen()
{
    if (m_ende)
        return false;
    // Verarbeitetes verwerfen; ein Satz, der nicht in ein Stück passt, lässt das nächste Stück wachsen,
    // damit auch ein sehr langer Text nur wenige Male von vorn gelesen wird.
    m_text.remove(0, m_pos);
    m_pos = 0;
    const qint64 stueck = std::max<qint64>(m_stueck, 2 * qint64(m_text.size()));
    m_stueck = std::min(StueckGroesse, 2 * m_stueck);
    m_roh.resize(m_rest.size() + stueck);
    std::copy(m_rest.cbegin(), m_rest.cend(), m_roh.begin());
    const qint64 n = m_quelle(m_roh.data() + m_rest.size(), stueck);
    const qsizetype gesamt = m_rest.size() + qsizetype(n);
    if (n <= 0) {
        m_ende = true;
        if (!m_rest.isEmpty())
            fehler(0, QStringLiteral("Die Datei ist kein gültiger UTF-8-Text."));
        return false;
    }
    const qsizetype k = vollstaendigeFolgen(m_roh.constData(), gesamt);
    m_text += m_dekoder.decode(QByteArrayView(m_roh.constData(), k));
    if (m_dekoder.hasError())
        fehler(0, QStringLiteral("Die Datei ist kein gültiger UTF-8-Text."));
    m_rest = QByteArray(m_roh.constData() + k, gesamt - k);
    if (m_anfang && !m_text.isEmpty()) {
        if (m_text.front() == QChar(0xFEFF))
            m_text.remove(0, 1);
        m_anfang = false;
    }
    return true;
}

TSicherungsCsvLeser::Satz TSicherungsCsvLeser::satzLesen(std::vector<TCsvFeld> &felder)
{
    const QStringView sv(m_text);
    const qsizetype n = sv.size();
    qsizetype i = m_pos;
    int zeile = m_zeile;
    const int beginn = m_zeile;
    size_t anzahl = 0;
    // Bis zum Dateiende gelesen: dann endet ein Satz auch ohne Zeilenumbruch.
    const auto mehr = [&] { return i >= n && !m_ende; };
    for (;;) {
        if (anzahl == felder.size())
            felder.emplace_back();
        TCsvFeld &f = felder[anzahl++];
        f.Text.resize(0); // behält den Speicher des Felds für die nächste Zeile
        f.Zitiert = false;
        if (i < n && sv[i] == u'"') {
            f.Zitiert = true;
            ++i;
            for (;;) {
                const qsizetype q = m_text.indexOf(u'"', i);
                if (q < 0) {
                    if (!m_ende)
                        return Satz::MehrNoetig;
                    fehler(beginn, QStringLiteral("Ein Text in Anführungszeichen ist nicht abgeschlossen."));
                }
                if (q + 1 >= n && !m_ende)
                    return Satz::MehrNoetig; // ein verdoppeltes Anführungszeichen könnte folgen
                f.Text += sv.mid(i, q - i);
                zeile += zeilenumbrueche(sv.mid(i, q - i));
                if (q + 1 < n && sv[q + 1] == u'"') {
                    f.Text += u'"';
                    i = q + 2;
                    continue;
                }
                i = q + 1;
                break;
            }
            if (i < n && sv[i] != u';' && sv[i] != u'\r' && sv[i] != u'\n')
                fehler(zeile, QStringLiteral("Nach einem Text in Anführungszeichen fehlt das Trennzeichen \";\"."));
        } else {
            const qsizetype a = i;
            while (i < n && sv[i] != u';' && sv[i] != u'\r' && sv[i] != u'\n') {
                if (sv[i] == u'"')
                    fehler(zeile, QStringLiteral("Anführungszeichen mitten in einem Feld."));
                ++i;
            }
            f.Text.append(sv.mid(a, i - a));
        }
        if (mehr())
            return Satz::MehrNoetig;
        if (i < n && sv[i] == u';') {
            ++i;
            continue;
        }
        if (i < n && sv[i] == u'\r') {
            ++i;
            if (mehr())
                return Satz::MehrNoetig; // \n könnte folgen
        }
        if (i < n && sv[i] == u'\n')
            ++i;
        ++zeile;
        break;
    }
    felder.resize(anzahl);
    m_pos = i;
    m_zeile = zeile;
    return Satz::Fertig;
}

bool TSicherungsCsvLeser::naechsterSatz(std::vector<TCsvFeld> &felder, int &beginn)
{
    for (;;) {
        if (m_pos >= m_text.size() && !nachfuellen())
            return false;
        beginn = m_zeile;
        if (satzLesen(felder) == Satz::MehrNoetig) {
            nachfuellen();
            continue;
        }
        // Leerzeilen (etwa am Dateiende) tragen nichts.
        if (felder.size() == 1 && felder.front().IstNull())
            continue;
        return true;
    }
}

bool TSicherungsCsvLeser::Naechste(TCsvZeile &zeile)
{
    if (!naechsterSatz(zeile.Felder, zeile.ZeilenNr))
        return false;
    if (qsizetype(zeile.Felder.size()) != m_spalten.size())
        fehler(zeile.ZeilenNr, QStringLiteral("%1 Felder statt %2.").arg(zeile.Felder.size()).arg(m_spalten.size()));
    return true;
}
