# Reading Qt's headers is most of what compiling one of Palvo's sources costs (all of it for a
# short source, half of it for a test). The libraries parse the Qt headers their sources read once,
# into precompiled headers that the layers share where their flags allow (src/CMakeLists.txt);
# the benchmarks read the ui library's, and the tests the one of their support library.
# A tree built in batches of sources (CMAKE_UNITY_BUILD, the ThreadSanitizer and release trees)
# reads the Qt headers once a batch already, and builds no faster with them precompiled.
if(CMAKE_UNITY_BUILD)
  set(precompiled OFF)
else()
  set(precompiled ON)
endif()
option(PALVO_PRECOMPILED_HEADERS "Precompile the Qt headers the sources read" ${precompiled})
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

# Lets a target use another's precompiled headers; both must be compiled with the same flags
# (-Winvalid-pch, which CMake gives, and -Werror make a header that does not fit an error).
function(palvo_precompile_reuse target from)
  if(PALVO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# Compiles the file that gathers a target's moc output without the precompiled headers, for a
# target whose sources include their own moc output, which leaves that file empty: loading a
# precompiled header of gcc's, hundreds of megabytes, for it took seconds for nothing.
function(palvo_moc_without_precompiled target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
