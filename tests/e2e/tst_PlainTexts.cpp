// Texts that come from outside (language files, documents, certificates) are shown as plain text
// in every window: a language file whose every entry is markup that names a picture must not make
// any label, tooltip or header interpret it, or Qt would read that picture's file.
#include "ProgramFolder.h"

#include "core/ProgramValues.h"
#include "core/documents/KnownCertDocument.h"
#include "core/documents/VariablesDocument.h"
#include "core/text/Catalogue.h"
#include "core/text/MessageIds.h"
#include "ui/documents/UIEC61850_Variables.h"
#include "ui/documents/UParGen.h"
#include "ui/documents/UTLS_Server_Known_Cert.h"
#include "ui/options/USoftOptions.h"
#include "ui/shell/Application.h"
#include "ui/shell/UAbout.h"
#include "ui/shell/UNew_Project.h"
#include "ui/shell/UOpenConf.h"
#include "ui/shell/UTalventoFirmWare.h"
#include "ui/update/UBoot.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace sw;

namespace {

// Markup that Qt would act on if it took it as rich text: a picture to load and bold type.
const QString Hostile = QStringLiteral("<b>x</b><img src=\"/nonexistent/hostile.png\">");

bool interpreted(const QString &text)
{
    return text.contains(QLatin1String("<img"));
}

// Where a text of `window` would be taken as markup, as "objectName (what): text".
QStringList interpretedTexts(QWidget *window)
{
    QStringList out;
    const auto report = [&out](const QObject *o, const char *what, const QString &text) {
        out.append(QStringLiteral("%1 (%2): %3").arg(o->objectName(), QLatin1String(what), text.left(80)));
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : std::as_const(widgets)) {
        if (interpreted(w->toolTip()))
            report(w, "tooltip", w->toolTip());
        if (interpreted(w->whatsThis()))
            report(w, "what's this", w->whatsThis());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (rich && interpreted(label->text()))
                report(w, "label", label->text());
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QAbstractItemModel *model = view->model();
            for (Qt::Orientation o : { Qt::Horizontal, Qt::Vertical }) {
                const int count = o == Qt::Horizontal ? model->columnCount() : model->rowCount();
                for (int k = 0; k < count; ++k) {
                    const QString tip = model->headerData(k, o, Qt::ToolTipRole).toString();
                    if (interpreted(tip))
                        report(w, "header tooltip", tip);
                }
            }
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QString tip = model->index(r, c).data(Qt::ToolTipRole).toString();
                    if (interpreted(tip))
                        report(w, "cell tooltip", tip);
                }
            }
        }
    }
    return out;
}

} // namespace

class tst_PlainTexts : public QObject
{
    Q_OBJECT

    test::ProgramFolder m_program;
    std::unique_ptr<ConfiguratorApplication> m_app;

    template <typename T> T *dialog() { return m_app->mainWindow()->findChild<T *>(); }

    void check(QWidget *window)
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList found = interpretedTexts(window);
        window->hide();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }

private Q_SLOTS:
    // Every catalogue entry of the language in use is markup, and so are the names, descriptions
    // and certificates of the active configuration.
    void initTestCase()
    {
        QByteArray language;
        for (int k = 0; k < Msg_Catalogue_Size; ++k)
            language += "STR" + QByteArray::number(k) + " = " + Hostile.toUtf8() + " %1 %2\n";
        QVERIFY(m_program.write(QStringLiteral("LANGUAGE/Hostile.lng"), language));
        QVERIFY(m_program.createConfiguration(QStringLiteral("Plant")));
        m_app = std::make_unique<ConfiguratorApplication>(m_program.pv, m_program.services, m_program.dir.path());
        // Every dialog is made now, as first use would make it, so that each can be found.
        m_app->mainWindow()->dialogs();
        m_program.pv.Language_Name = QStringLiteral("Hostile");
        Load_Lang(m_program.pv);
        QCOMPARE(m_program.pv.msg(MsgId::HintNew), Hostile + QStringLiteral(" %1 %2"));
        activateConfiguration(m_program.pv, QStringLiteral("Plant"));
        m_app->mainWindow()->Change_Language();

        // Two rows with the same name carry a finding whose text quotes the name.
        VariableRow row;
        row.Name = Hostile;
        row.Type = QStringLiteral("Float");
        row.Length = QStringLiteral("4");
        row.Position = QStringLiteral("0");
        row.Mnemonic = Hostile;
        writeVariablesFile(m_program.pv.File_IEC61850_Variables, { row, row });
        // A certificate that cannot be read has a tooltip that quotes why.
        writeKnownCertFile(m_program.pv.File_TLS_Known_Cert,
            { { true, Hostile, Hostile },
                { true, QStringLiteral("-----BEGIN CERTIFICATE-----\n") + Hostile, Hostile } });
    }

    void mainWindow() { check(m_app->mainWindow()); }
    void newConfiguration() { check(dialog<TFNew_Project>()); }
    void openConfiguration() { check(dialog<TFOpenConf>()); }
    void about() { check(dialog<TFAbout>()); }
    void deviceUpdate() { check(dialog<TFBoot>()); }
    void softOptions() { check(dialog<TFSoftOptions>()); }
    void variableList() { check(dialog<TFIEC61850_Variables>()); }
    void knownCertificates() { check(dialog<TFTLS_Server_Known_Cert>()); }

    // The key and certificate boxes quote what inspection found in their text.
    void communicationParameters()
    {
        auto *parGen = dialog<TFParGen>();
        parGen->show();
        QVERIFY(QTest::qWaitForWindowExposed(parGen));
        // The inspection follows the typing after a short pause and changes each box's tooltip.
        for (const char *name : { "E_TLS_Server_Key", "E_TLS_Server_Server_Cert", "E_TLS_Server_Root_Cert" }) {
            auto *box = parGen->findChild<QPlainTextEdit *>(QLatin1String(name));
            QVERIFY2(box, name);
            const QString before = box->toolTip();
            box->setPlainText(QStringLiteral("-----BEGIN PRIVATE KEY-----\n") + Hostile);
            QTRY_VERIFY2(box->toolTip() != before, name);
        }
        check(parGen);
    }
};

QTEST_MAIN(tst_PlainTexts)
#include "tst_PlainTexts.moc"
