#include "ui/exchange/fmbetriebimport.h"

#include "ui/exchange/fmimport.h"
#include "ui/exchange/importvorschau.h"

#include "config/pfade.h"
#include "core/formatfehler.h"
#include "planning/betriebsneuberechnung.h"
#include "ui/widgets/meldung.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString KeineDatei = QStringLiteral("<keine Importdatei gewählt>");
}

TFmBetriebImport::TFmBetriebImport(TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Betrieb importieren:"));
    m_betriebe.Laden(dm);
    auto *layout = new QVBoxLayout(this);
    auto *zeile = new QHBoxLayout;
    m_dateiname = new QLineEdit(this);
    m_dateiname->setReadOnly(true);
    auto *waehlen = new QPushButton(QStringLiteral("Datei &auswählen"), this);
    zeile->addWidget(m_dateiname, 1);
    zeile->addWidget(waehlen);
    layout->addLayout(zeile);
    m_info = new QLabel(KeineDatei, this);
    m_info->setTextFormat(Qt::PlainText);
    layout->addWidget(m_info);
    auto *form = new QFormLayout;
    m_monat = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        m_monat->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    form->addRow(QStringLiteral("Düngejahr Anfang:"), m_monat);
    layout->addLayout(form);
    // Was der Import anlegen würde, bevor etwas gespeichert ist.
    m_meldungen = new QLabel(this);
    m_meldungen->setWordWrap(true);
    m_meldungen->setTextFormat(Qt::PlainText);
    layout->addWidget(m_meldungen);
    m_vorschau = new TImportVorschau(this);
    layout->addWidget(m_vorschau, 1);
    resize(900, 500);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    m_importieren = new QPushButton(QStringLiteral("Importieren"), this);
    m_importieren->setEnabled(false);
    auto *fertig = new QPushButton(QStringLiteral("&Fertig"), this);
    knoepfe->addWidget(m_importieren);
    knoepfe->addWidget(fertig);
    layout->addLayout(knoepfe);
    connect(waehlen, &QPushButton::clicked, this, &TFmBetriebImport::dateiWaehlen);
    connect(m_monat, &QComboBox::currentIndexChanged, this, &TFmBetriebImport::auswerten);
    connect(m_importieren, &QPushButton::clicked, this, &TFmBetriebImport::Importieren);
    connect(fertig, &QPushButton::clicked, this, &QDialog::accept);
}

int TFmBetriebImport::monat() const
{
    return m_monat->currentIndex() + 1;
}

void TFmBetriebImport::MonatWaehlen(int monat)
{
    m_monat->setCurrentIndex(monat - 1);
}

void TFmBetriebImport::dateiWaehlen()
{
    if (const QString pfad = TFmImport::SchlaglisteWaehlen(m_pfad); !pfad.isEmpty())
        DateiLesen(pfad);
}

bool TFmBetriebImport::DateiLesen(const QString &pfad)
{
    m_datei.reset();
    m_pfad = pfad;
    m_dateiname->setText(pfad);
    try {
        m_datei = TBetriebImport::LesenAusDatei(pfad);
    } catch (const TFormatFehler &e) {
        m_info->setText(e.Meldung());
        m_importieren->setEnabled(false);
        vorschauFuellen();
        return false;
    }
    vorschauFuellen();
    auswerten();
    return true;
}

void TFmBetriebImport::vorschauFuellen()
{
    if (!m_datei) {
        m_meldungen->clear();
        m_vorschau->Fuellen({});
        return;
    }
    const TBetriebImport::TVorschau v = m_datei->Vorschau(monat());
    m_meldungen->setText(v.Meldungen.join(u'\n'));
    m_vorschau->Fuellen(v.Zeilen);
}

void TFmBetriebImport::auswerten()
{
    if (!m_datei)
        return;
    const QString fehler = m_datei->Pruefen(monat(), m_betriebe);
    m_info->setText(fehler.isEmpty() ? m_datei->Info(monat()) : fehler);
    m_importieren->setEnabled(fehler.isEmpty());
}

void TFmBetriebImport::zuruecksetzen()
{
    m_datei.reset();
    m_pfad.clear();
    m_dateiname->clear();
    m_info->setText(KeineDatei);
    m_importieren->setEnabled(false);
    vorschauFuellen();
}

bool TFmBetriebImport::Importieren()
{
    if (!m_datei)
        return false;
    // Vorher neu prüfen: ein schon angelegtes Betriebsjahr wird nicht ein zweites Mal angelegt.
    bool ok = Meldung::Versuche([&] { m_betriebe.Clear(), m_betriebe.Laden(m_dm); });
    auswerten();
    if (!ok || !m_importieren->isEnabled())
        return false;
    TBetriebImport::TErgebnis e;
    ok = Meldung::Versuche([&] {
        TBetriebsNeuberechnung berechnung;
        e = m_datei->Importieren(m_dm, monat(), &berechnung);
    });
    if (!ok)
        return false;
    m_betriebe.Clear();
    Meldung::Versuche([&] { m_betriebe.Laden(m_dm); });
    if (e.Meldung.isEmpty()) {
        auswerten();
        return false;
    }
    Meldung::Text(QStringLiteral("Meldungen Betriebsimport:"), QString(), e.Meldung);
    zuruecksetzen();
    return true;
}
