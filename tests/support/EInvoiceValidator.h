#pragma once
// Runs the offline e-invoice validator of tests/einvoice (the UBL 2.1
// schema, the EN 16931 rules and the XRechnung rules) on a file. Each run
// starts one Java process, so tests validate a few strong documents only.

#include <QString>

namespace orv::test {

// True when the validator calls the file valid; *report gets its output
// (or why it did not run). A hung validator is killed after a hard limit.
bool validateEInvoice(const QString &path, QString *report);

} // namespace orv::test
