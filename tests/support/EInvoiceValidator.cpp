/*
 * Runs the validator script through bash and turns its exit into a bool and a report.
 */
#include "tests/support/EInvoiceValidator.h"

#include <QProcess>

namespace orv::test {

bool validateEInvoice(const QString &path, QString *report)
{
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(QStringLiteral("bash"), {QStringLiteral(ORV_EINVOICE_DIR "/validate"), QStringLiteral("-v"), path});
    // Also false when bash could not start, so that case gets the same report.
    if (!validator.waitForFinished(240000)) {
        validator.kill();
        validator.waitForFinished(5000);
        *report = QStringLiteral("validate did not finish");
        return false;
    }
    *report = QString::fromUtf8(validator.readAll());
    // A crash fails whatever the exit code.
    return validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0;
}

} // namespace orv::test
