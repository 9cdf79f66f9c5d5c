#include "ui/widgets/meldung.h"

#include "ui/widgets/formplatzierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

TDialogDienst *&aktuellerDienst()
{
    static TDialogDienst *dienst = nullptr;
    return dienst;
}

TQtDialogDienst &qtDienst()
{
    static TQtDialogDienst dienst;
    return dienst;
}

struct KnopfZuordnung
{
    int knopf;
    QMessageBox::StandardButton qt;
};

const KnopfZuordnung Zuordnungen[] = {
    {KnopfJa, QMessageBox::Yes},           {KnopfNein, QMessageBox::No},
    {KnopfOK, QMessageBox::Ok},            {KnopfAbbrechen, QMessageBox::Cancel},
    {KnopfAbbruch, QMessageBox::Abort},    {KnopfWiederholen, QMessageBox::Retry},
    {KnopfIgnorieren, QMessageBox::Ignore}, {KnopfAlle, QMessageBox::YesToAll},
    {KnopfNeinAlle, QMessageBox::NoToAll}, {KnopfJaAlle, QMessageBox::YesToAll},
};

QString knopfText(int knopf)
{
    switch (knopf) {
    case KnopfJa: return QStringLiteral("&Ja");
    case KnopfNein: return QStringLiteral("&Nein");
    case KnopfOK: return QStringLiteral("OK");
    case KnopfAbbrechen: return QStringLiteral("Abbrechen");
    case KnopfAbbruch: return QStringLiteral("&Abbruch");
    case KnopfWiederholen: return QStringLiteral("&Wiederholen");
    case KnopfIgnorieren: return QStringLiteral("&Ignorieren");
    case KnopfAlle: return QStringLiteral("&Alle");
    case KnopfNeinAlle: return QStringLiteral("N&ein für alle");
    case KnopfJaAlle: return QStringLiteral("Ja für &alle");
    default: return {};
    }
}

void zentrieren(QWidget &w)
{
    w.adjustSize();
    TFormPlatzierung::Zentrieren(w);
}

} // namespace

int TQtDialogDienst::Nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf)
{
    return nachricht(text, art, knoepfe, standardKnopf, nullptr, nullptr);
}

int TQtDialogDienst::NachrichtMitHaken(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf,
                                       const QString &haken, bool &gesetzt)
{
    return nachricht(text, art, knoepfe, standardKnopf, &haken, &gesetzt);
}

int TQtDialogDienst::nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf,
                               const QString *haken, bool *gesetzt)
{
    QMessageBox box(QApplication::activeWindow());
    if (haken && gesetzt) {
        auto *kasten = new QCheckBox(*haken, &box);
        kasten->setChecked(*gesetzt);
        QObject::connect(kasten, &QCheckBox::toggled, &box, [gesetzt](bool an) { *gesetzt = an; });
        box.setCheckBox(kasten);
    }
    box.setWindowTitle(QApplication::applicationName());
    switch (art) {
    case TMeldungsArt::Warnung: box.setIcon(QMessageBox::Warning); break;
    case TMeldungsArt::Fehler: box.setIcon(QMessageBox::Critical); break;
    case TMeldungsArt::Information: box.setIcon(QMessageBox::Information); break;
    case TMeldungsArt::Bestaetigung: box.setIcon(QMessageBox::Question); break;
    }
    // "^" am Anfang: zentriert; ein Anführungszeichen am Anfang: rechtsbündig.
    QString t = text;
    if (t.startsWith(u'^')) {
        t.remove(0, 1);
        box.setText(t);
        if (auto *l = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            l->setAlignment(Qt::AlignHCenter);
    } else if (t.startsWith(u'"')) {
        t.remove(0, 1);
        box.setText(t);
        if (auto *l = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            l->setAlignment(Qt::AlignRight);
    } else {
        box.setText(t);
    }
    // Mit Abbrechen und Ignorieren heißt Ignorieren "&Löschen" und tritt an die Stelle von Abbrechen.
    const bool loeschenStattAbbrechen = (knoepfe & KnopfAbbrechen) && (knoepfe & KnopfIgnorieren);
    std::vector<std::pair<QAbstractButton *, int>> angelegt;
    for (const KnopfZuordnung &z : Zuordnungen) {
        if (!(knoepfe & z.knopf) || (z.knopf == KnopfAbbrechen && loeschenStattAbbrechen))
            continue;
        QPushButton *b = box.addButton(z.qt);
        b->setText(z.knopf == KnopfIgnorieren && loeschenStattAbbrechen ? QStringLiteral("&Löschen") : knopfText(z.knopf));
        angelegt.emplace_back(b, z.knopf);
        if (z.knopf == standardKnopf)
            box.setDefaultButton(b);
    }
    if (angelegt.empty())
        angelegt.emplace_back(box.addButton(QMessageBox::Ok), KnopfOK);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    zentrieren(box);
    box.exec();
    for (const auto &[b, k] : angelegt)
        if (box.clickedButton() == b)
            return k;
    return (knoepfe & KnopfAbbrechen) ? KnopfAbbrechen : (knoepfe & KnopfNein) ? KnopfNein : KnopfOK;
}

int TQtDialogDienst::Auswahl(const QString &titel, const QString &text, const QStringList &knoepfe)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titel);
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    std::vector<QPushButton *> angelegt;
    for (const QString &k : knoepfe)
        angelegt.push_back(box.addButton(k, QMessageBox::AcceptRole));
    box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    zentrieren(box);
    box.exec();
    for (size_t i = 0; i < angelegt.size(); ++i)
        if (box.clickedButton() == angelegt[i])
            return int(i);
    return -1;
}

void TQtDialogDienst::TextDialog(const QString &titel, const QString &ueberschrift, const QString &text)
{
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(titel);
    auto *layout = new QVBoxLayout(&d);
    if (!ueberschrift.isEmpty())
        layout->addWidget(new QLabel(ueberschrift, &d));
    auto *feld = new QPlainTextEdit(&d);
    feld->setReadOnly(true);
    feld->setLineWrapMode(QPlainTextEdit::NoWrap);
    feld->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    feld->setPlainText(text);
    layout->addWidget(feld);
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    layout->addWidget(knoepfe);
    d.resize(640, 420);
    d.exec();
}

int TQtDialogDienst::Ausfuehren(QDialog &dialog)
{
    return dialog.exec();
}

void TQtDialogDienst::Piep()
{
    QApplication::beep();
}

void TQtDialogDienst::DokumentOeffnen(const QString &pfad)
{
    // Das Ergebnis wird nicht gemeldet: fehlende Hilfedokumente bleiben still.
    QDesktopServices::openUrl(QUrl::fromLocalFile(pfad));
}

QString TQtDialogDienst::Verzeichnis(const QString &titel, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), titel, start);
}

QStringList TQtDialogDienst::Dateien(const QString &titel, const QString &start, const QString &filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), titel, start, filter);
}

QString TQtDialogDienst::SpeicherDatei(const QString &titel, const QString &vorschlag, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titel, vorschlag, filter);
}

namespace Meldung {

TDialogDienst &Dienst()
{
    TDialogDienst *d = aktuellerDienst();
    return d ? *d : qtDienst();
}

void SetzeDienst(TDialogDienst *dienst)
{
    aktuellerDienst() = dienst;
}

bool IstJa(int antwort)
{
    return antwort != KnopfAbbrechen && antwort != KnopfAbbruch && antwort != KnopfNein && antwort != KnopfNeinAlle;
}

int Nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf)
{
    return Dienst().Nachricht(text, art, knoepfe, standardKnopf);
}

bool FrageAbschaltbar(const QString &text, const QString &haken, bool &abschalten, bool standardJa)
{
    return IstJa(Dienst().NachrichtMitHaken(text, TMeldungsArt::Bestaetigung, KnopfJa | KnopfNein,
                                            standardJa ? KnopfJa : KnopfNein, haken, abschalten));
}

bool Frage(const QString &text, bool standardJa)
{
    return IstJa(Dienst().Nachricht(text, TMeldungsArt::Bestaetigung, KnopfJa | KnopfNein,
                                    standardJa ? KnopfJa : KnopfNein));
}

void Info(const QString &text) { Dienst().Nachricht(text, TMeldungsArt::Information, KnopfOK, KnopfOK); }
void Warnung(const QString &text) { Dienst().Nachricht(text, TMeldungsArt::Warnung, KnopfOK, KnopfOK); }
void Fehler(const QString &text) { Dienst().Nachricht(text, TMeldungsArt::Fehler, KnopfOK, KnopfOK); }
QString Fehlertext(const std::exception &e)
{
    // Die Ausnahmen der Bibliotheken tragen ihre Meldung als UTF-8 in what().
    return QString::fromUtf8(e.what());
}
void Text(const QString &titel, const QString &ueberschrift, const QString &text)
{
    Dienst().TextDialog(titel, ueberschrift, text);
}
void Piep() { Dienst().Piep(); }

TDienstTausch::TDienstTausch(TDialogDienst &dienst)
    : m_alt(aktuellerDienst())
{
    aktuellerDienst() = &dienst;
}

TDienstTausch::~TDienstTausch()
{
    aktuellerDienst() = m_alt;
}

} // namespace Meldung
