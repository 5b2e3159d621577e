// Placeholder until the DOS services land: keeps the tree building.
#include "platform/dos.h"

#include "platform/host/drive_map.h"
#include "platform/pc.h"

namespace pc {
struct Dos::State {};
Dos::Dos(Pc& pc) : pc_(pc) {}
Dos::~Dos() = default;
uint16_t Dos::currentPsp() const {
  return 0;
}
std::optional<uint16_t> Dos::createProcess(const std::string&, const std::string&) {
  return {};
}
ProcessResult Dos::runProcess(uint16_t, const ProgramMain&) {
  return {};
}
void Dos::endResident(uint16_t) {}
uint16_t Dos::exec(const std::string&, const std::string&) {
  return doserr::fileNotFound;
}
ProcessResult Dos::lastResult() const {
  return {};
}
std::optional<uint16_t> Dos::allocate(uint16_t, uint16_t) {
  return {};
}
uint16_t Dos::release(uint16_t) {
  return 0;
}
uint16_t Dos::resize(uint16_t, uint16_t) {
  return 0;
}
uint16_t Dos::largestFree() const {
  return 0;
}
void Dos::int21(Regs&) {}
void Dos::int20(Regs&) {}
}  // namespace pc
