# Reading Qt's headers is most of what compiling one of Palvo's sources costs (all of it for a
# short source, half of it for a test). Each library parses the Qt headers its sources read once,
# into a precompiled header, and the tests share the one of their support library.
option(PALVO_PRECOMPILED_HEADERS "Precompile the Qt headers the sources read" ON)
# Through ccache, the objects that read a precompiled header are keyed on a checksum of what it
# was made from instead of the header itself (cmake/cached_compile.sh), which is large, and, from
# clang, names the folder it was made in. For that, with clang, the sources name the header with
# the driver's -include, whose path ccache sees and makes relative to the checkout, and the
# driver takes the .pch beside it.
if(PALVO_PRECOMPILED_HEADERS)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/cached_compile.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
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
