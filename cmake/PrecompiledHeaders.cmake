# Reading Qt's headers is most of what compiling one of Palvo's sources costs (all of it for a
# short source, half of it for a test). Each library parses the Qt headers its sources read once,
# into a precompiled header, and the tests share the one of their support library.
option(PALVO_PRECOMPILED_HEADERS "Precompile the Qt headers the sources read" ON)
# clang writes the time it made a precompiled header into it, and checks it against the header's
# file on use: without the time, the compiler cache can serve the objects that use it.
if(PALVO_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

set(PALVO_PCH_CORE
  <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
  <QtCore/QHash> <QtCore/QList> <QtCore/QObject> <QtCore/QRegularExpression> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QTimer>
  <functional> <memory> <optional> <vector>)
set(PALVO_PCH_WIDGETS ${PALVO_PCH_CORE}
  <QtWidgets/QApplication> <QtWidgets/QComboBox> <QtWidgets/QLabel>
  <QtWidgets/QMainWindow> <QtWidgets/QMenu> <QtWidgets/QMenuBar> <QtWidgets/QPushButton>
  <QtGui/QAction> <QtGui/QCloseEvent> <QtGui/QPainter> <QtCore/QPointer>)
set(PALVO_PCH_TESTS ${PALVO_PCH_WIDGETS} <QtTest/QtTest>)

# Precompiles the given headers for a target's sources.
function(palvo_precompile target)
  if(PALVO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# Lets a target use another's precompiled headers; both must be compiled with the same flags.
function(palvo_precompile_reuse target from)
  if(PALVO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
