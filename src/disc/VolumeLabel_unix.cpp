#include "disc/VolumeLabel.h"

#include <QFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <linux/fs.h>
#endif

namespace {
// Asks the file system itself, for systems where no /dev/disk/by-label links are made.
QString labelFromFileSystem(const QString& root) {
#ifdef FS_IOC_GETFSLABEL
    const int folder = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};
    char label[FSLABEL_MAX] = {};
    const int answered = ::ioctl(folder, FS_IOC_GETFSLABEL, label);
    ::close(folder);
    if (answered != 0)
        return {};
    label[FSLABEL_MAX - 1] = '\0';
    return QString::fromUtf8(label);
#else
    Q_UNUSED(root);
    return {};
#endif
}
} // namespace

QString volumeLabelOfFolder(const QString& path) {
    const QStorageInfo volume(path);
    // Qt finds a label through the links that udev makes in /dev/disk/by-label; where there are
    // none (a system without udev), the file systems that can tell their label are asked.
    const QString named = volume.name();
    if (!named.isEmpty() || !volume.isValid())
        return named;
    return labelFromFileSystem(volume.rootPath());
}
