// Writes the application's icon (group 128) as PNG files of the hicolor theme's layout, for the
// install target: <folder>/<n>x<n>/apps/duvo.png.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "afx/resource_images.h"
#include "res/resource.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (int size : {16, 24, 32, 48}) {
    const QImage image = platform::afx::loadIconImage(IDR_MAINFRAME, size);
    if (image.size() != QSize(size, size)) {
      std::fprintf(stderr, "no %dx%d image in icon group %d\n", size, size, IDR_MAINFRAME);
      return 1;
    }
    const QString folder = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
    if (!QDir().mkpath(folder) || !image.save(folder + "/duvo.png")) {
      std::fprintf(stderr, "cannot write %s/duvo.png\n", folder.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
