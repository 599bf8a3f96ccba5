// Reading /proc/self/mountinfo: its path fields write blanks, tabs, line
// breaks and backslashes as octal escapes ("\040"), of the name's bytes.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// A path field of mountinfo as the file name it stands for.
QString UnescapeMountField(const QString& field);

// The mount points of a mountinfo text, in its order.
QStringList MountPoints(const QString& mountInfo);

// The text of /proc/self/mountinfo; empty when it cannot be read.
QString ReadMountInfo();

}  // namespace corvane
