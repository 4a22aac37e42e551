#include "cdaudio/sources/DefaultCdDrive.h"

#include <cdio/cdio.h>

QString defaultCdDrive() {
    // libcdio knows each Unix's naming (/dev/cdrom, /dev/sr0, /dev/cd0, ...) and checks that the
    // device is a CD drive.
    char* device = cdio_get_default_device(nullptr);
    const QString drive = device ? QString::fromLocal8Bit(device) : QString();
    cdio_free(device);
    return drive;
}
