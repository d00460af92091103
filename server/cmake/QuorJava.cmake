# The JDK the rendering server builds and runs against: JDK 17, the one whose
# javac is found first. JAVA_HOME follows that javac, so that the JNI headers
# and libjvm come from the same JDK as the java that runs the tests.
find_package(Java 17 REQUIRED COMPONENTS Runtime Development)
include(UseJava)
if(NOT QUOR_JAVA_HOME)
  get_filename_component(_javac "${Java_JAVAC_EXECUTABLE}" REALPATH)
  get_filename_component(_bin "${_javac}" DIRECTORY)
  get_filename_component(QUOR_JAVA_HOME "${_bin}" DIRECTORY)
  set(QUOR_JAVA_HOME "${QUOR_JAVA_HOME}" CACHE PATH "JDK of the rendering server")
endif()
set(JAVA_HOME "${QUOR_JAVA_HOME}")
find_package(JNI REQUIRED)
get_filename_component(_javabin "${Java_JAVA_EXECUTABLE}" REALPATH)
set(QUOR_JAVA "${_javabin}")
