/*
 * Gives the mirror's executable file name as a fixed string.
 */
namespace kerbwright::mirrorlet {
const char* executable_name() { return "mirrorlet.exe"; }
}
