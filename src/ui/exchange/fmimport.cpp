#include "ui/exchange/fmimport.h"

#include "config/pfade.h"
#include "core/formatfehler.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/betriebsneuberechnung.h"
#include "planning/nkulisse.h"
#include "ui/exchange/importvorschau.h"
#include "ui/widgets/meldung.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFmImport::TFmImport(TDM &dm, TBetrieb &betrieb, std::function<QString()> sichern, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_betrieb(betrieb), m_sichern(std::move(sichern)),
      m_import(std::make_unique<TSchlagImport>(betrieb))
{
    setWindowTitle(QStringLiteral("Schläge, Bodenproben, Vorjahreskulturen, Düngung Vorjahr importieren:"));
    resize(900, 500);
    auto *layout = new QVBoxLayout(this);
    auto *zeile = new QHBoxLayout;
    m_datei = new QLineEdit(this);
    m_datei->setReadOnly(true);
    auto *waehlen = new QPushButton(QStringLiteral("Datei &auswählen"), this);
    zeile->addWidget(m_datei, 1);
    zeile->addWidget(waehlen);
    layout->addLayout(zeile);
    m_meldungen = new QLabel(this);
    m_meldungen->setWordWrap(true);
    layout->addWidget(m_meldungen);
    m_vorschau = new TImportVorschau(this);
    layout->addWidget(m_vorschau, 1);
    m_doppelte = new QCheckBox(QStringLiteral("Neue Schläge auch anfügen, wenn ihre FLIK oder Antragsnummer schon vergeben ist"),
                               this);
    layout->addWidget(m_doppelte);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    m_importieren = new QPushButton(QStringLiteral("Importieren"), this);
    m_importieren->setEnabled(false);
    auto *schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    knoepfe->addWidget(m_importieren);
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);
    connect(waehlen, &QPushButton::clicked, this, &TFmImport::dateiWaehlen);
    connect(m_importieren, &QPushButton::clicked, this, &TFmImport::Importieren);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_doppelte, &QCheckBox::toggled, this, [this](bool ja) {
        m_import->SetDoppelteAnfuegen(ja);
        vorschauFuellen();
    });
}

TFmImport::~TFmImport() = default;

QTableWidget *TFmImport::Vorschau() const
{
    return m_vorschau;
}

QString TFmImport::SchlaglisteWaehlen(const QString &start)
{
    const QStringList dateien = Meldung::Dienst().Dateien(QStringLiteral("Schlagliste importieren:"),
                                                          start.isEmpty() ? TVelmoraPfade::GetLastImportDir() : start,
                                                          QStringLiteral("Schlagliste *.csv (*.csv)"));
    if (dateien.isEmpty())
        return QString();
    TVelmoraPfade::SetLastImportDir(QFileInfo(dateien.first()).absolutePath());
    return dateien.first();
}

void TFmImport::dateiWaehlen()
{
    if (const QString pfad = SchlaglisteWaehlen(m_pfad); !pfad.isEmpty())
        DateiLesen(pfad);
}

bool TFmImport::DateiLesen(const QString &pfad)
{
    try {
        // Dieselbe Datei noch einmal (nach dem Import): der Import kennt die Zeilen, die er angefügt hat.
        if (pfad == m_pfad) {
            m_import->PrepareSchlagListe(pfad);
        } else {
            auto neu = std::make_unique<TSchlagImport>(m_betrieb);
            neu->SetDoppelteAnfuegen(m_doppelte->isChecked());
            neu->PrepareSchlagListe(pfad);
            m_import = std::move(neu);
        }
    } catch (const TFormatFehler &e) {
        Meldung::Fehler(e.Meldung());
        return false;
    }
    m_pfad = pfad;
    m_datei->setText(pfad);
    vorschauFuellen();
    return true;
}

void TFmImport::vorschauFuellen()
{
    m_meldungen->setText(m_import->VorschauMeldungen().join(u'\n'));
    m_vorschau->Fuellen(m_import->Vorschau());
    m_importieren->setEnabled(m_import->AendertEtwas());
}

bool TFmImport::Importieren()
{
    const int antwort = Meldung::Nachricht(
        QStringLiteral("Zur Sicherheit wird empfohlen, vor dem Import eine Sicherung des Düngejahres dieses Betriebs zu "
                       "erstellen.\r\n\r\nMöchten Sie jetzt eine Sicherung erstellen?"),
        TMeldungsArt::Bestaetigung, KnopfJa | KnopfNein | KnopfAbbrechen, KnopfJa);
    if (antwort != KnopfJa && antwort != KnopfNein)
        return false;
    if (antwort == KnopfJa && m_sichern) {
        // Der Import löscht Kulturen unwiderruflich: ohne gelungene Sicherung nur auf ausdrücklichen Wunsch weiter.
        const QString fehler = m_sichern();
        if (!fehler.isEmpty()
            && !Meldung::Frage(QStringLiteral("Die Sicherung ist fehlgeschlagen:\r\n") + fehler
                                   + QStringLiteral("\r\n\r\nTrotzdem ohne Sicherung importieren?"),
                               false))
            return false;
    }
    const bool kulisseVorher = m_betrieb.Schlaege.N_Kulisse_Aktive_Vorhanden();
    QString meldung;
    const bool ok = Meldung::Versuche([&] {
        TBetriebsNeuberechnung berechnung;
        meldung = m_import->ImportAbgleich(m_dm, &berechnung);
    });
    if (!ok)
        return false;
    // Neu lesen: die Vorschau zeigt den Stand nach dem Import.
    DateiLesen(m_pfad);
    if (meldung.isEmpty()) {
        Meldung::Info(QStringLiteral("Es wurde nichts importiert."));
        return false;
    }
    const QString proben = m_betrieb.CheckBodenProben();
    Meldung::Text(QStringLiteral("Meldungen Import Schläge:"), QString(),
                  proben.isEmpty() ? meldung : meldung + QStringLiteral("\r\n") + proben);
    if (kulisseVorher || m_betrieb.Schlaege.N_Kulisse_Aktive_Vorhanden())
        Meldung::Info(TNKulisse::Meldung_N_Kulisse_Geaendert(
            QStringLiteral("Möglicherweise sind Änderungen an Daten der N-Kulisse erfolgt.")));
    return true;
}
