#pragma once

#include "core/util/result.h"
#include "print/template.h"

#include <QMap>

/// Reading and writing templates in their JSON form, and filling their objects.
namespace velquor::print {

/// Loads a template file; a missing file, broken JSON or an unusable object is a failure whose
/// message names the file and, for JSON errors, the line and column.
Result<Template> loadTemplate(const QString &path);

/// Writes `tmpl` to `path` through a temporary file that replaces the old one only when complete.
Status saveTemplate(const Template &tmpl, const QString &path);

/// Succeeds when `tmpl` has an object for each of `names`; otherwise names the first one missing.
Status checkObjects(const Template &tmpl, const QStringList &names);

/// Replaces the text of each object named in `values`; stops at the first name the template lacks.
Status applyValues(Template &tmpl, const QMap<QString, QString> &values);

} // namespace velquor::print
