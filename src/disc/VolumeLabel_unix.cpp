#include "disc/VolumeLabel.h"

#include <QStorageInfo>

QString volumeLabelOfFolder(const QString& folder) {
    return QStorageInfo(folder).name();
}
