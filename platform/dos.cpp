// DOS at boot and its two vectors: int 21h dispatched through a table of
// functions, int 20h ending the process whose prefix the caller's CS holds.
#include "platform/dos.h"

#include <array>

#include "platform/dos_services.h"
#include "platform/drive_map.h"
#include "platform/layout.h"
#include "platform/pc.h"

namespace pc {

namespace {

// Offsets in the BIOS ROM segment. Each is used twice in the constructor, for the handler and for
// the vector, and the two uses must agree for the interrupt to arrive.
constexpr uint16_t kInt20Entry = 0x0200;
constexpr uint16_t kInt21Entry = 0x0210;
// Where the DTA lies before any process runs: a free paragraph below the arena.
constexpr FarPtr kBootDta{0x0060, 0x0080};

struct ServiceEntry {
  uint8_t function;
  dosfn::Service run;
};

// To add a service, add a row; the order does not matter, because the constructor spreads the rows
// over a table indexed by AH. A function without a row is answered with invalidFunction. 51h and
// 62h share one service.
constexpr ServiceEntry kServices[] = {
    {0x00, dosfn::terminate},
    {0x01, dosfn::readCharEcho},
    {0x02, dosfn::writeChar},
    {0x05, dosfn::printChar},
    {0x06, dosfn::directConsole},
    {0x07, dosfn::readCharRaw},
    {0x08, dosfn::readCharNoEcho},
    {0x09, dosfn::writeString},
    {0x0A, dosfn::bufferedInput},
    {0x0B, dosfn::inputStatus},
    {0x0C, dosfn::flushAndRead},
    {0x0E, dosfn::selectDrive},
    {0x19, dosfn::currentDrive},
    {0x1A, dosfn::setDta},
    {0x25, dosfn::setVector},
    {0x29, dosfn::parseFileName},
    {0x2A, dosfn::getDate},
    {0x2C, dosfn::getTime},
    {0x2F, dosfn::getDta},
    {0x30, dosfn::version},
    {0x31, dosfn::keepResident},
    {0x33, dosfn::breakFlag},
    {0x35, dosfn::getVector},
    {0x39, dosfn::makeDirectory},
    {0x3A, dosfn::removeDirectory},
    {0x3B, dosfn::changeDirectory},
    {0x3C, dosfn::create},
    {0x3D, dosfn::open},
    {0x3E, dosfn::close},
    {0x3F, dosfn::read},
    {0x40, dosfn::write},
    {0x41, dosfn::remove},
    {0x42, dosfn::seek},
    {0x43, dosfn::attributes},
    {0x45, dosfn::duplicate},
    {0x46, dosfn::forceDuplicate},
    {0x47, dosfn::currentDirectory},
    {0x48, dosfn::allocate},
    {0x49, dosfn::release},
    {0x4A, dosfn::resize},
    {0x4B, dosfn::exec},
    {0x4C, dosfn::exit},
    {0x4D, dosfn::exitCode},
    {0x4E, dosfn::findFirst},
    {0x4F, dosfn::findNext},
    {0x50, dosfn::setPsp},
    {0x51, dosfn::getPsp},
    {0x56, dosfn::renameFunctions},
    {0x57, dosfn::fileTime},
    {0x5B, dosfn::createNew},
    {0x62, dosfn::getPsp},
    {0x68, dosfn::commit},
};

}  // namespace

// Adds the dispatch table to the state that the services work on; they receive it as the DosState
// base.
struct Dos::State : DosState {
  using DosState::DosState;
  // The braces leave every slot empty, which int21 relies on to recognise a function that is not
  // offered.
  std::array<dosfn::Service, 256> table{};
};

// The drive map has to exist before the state, which is handed a reference to it. The members are
// declared in that order in the class, and that order, not the one written here, decides.
Dos::Dos(Pc& pc)
    : pc_(pc),
      drives_(std::make_unique<DriveMap>(pc.settings().driveC, pc.settings().driveCChosen)),
      state_(std::make_unique<State>(pc, *drives_)) {
  // Points into *state_ so that currentPsp() can stay inline without knowing State. It would
  // dangle if state_ were ever replaced by a new object.
  currentPsp_ = &state_->currentPsp;
  for (const ServiceEntry& e : kServices) state_->table[e.function] = e.run;
  state_->arena.reset();
  state_->dta = kBootDta;
  state_->environment = {"PATH=C:\\", "PROMPT=$P$G"};
  // The handlers capture this, so the object has to stay in place for as long as they can be
  // called.
  pc_.addHandler([this](Regs& r) { int20(r); }, 0, FarPtr{layout::biosRom, kInt20Entry});
  pc_.addHandler([this](Regs& r) { int21(r); }, 0, FarPtr{layout::biosRom, kInt21Entry});
  pc_.setVector(0x20, {layout::biosRom, kInt20Entry});
  pc_.setVector(0x21, {layout::biosRom, kInt21Entry});
}

// Defined here because DriveMap and State are complete types at this point; in the header,
// unique_ptr could not delete them.
Dos::~Dos() = default;

void Dos::int21(Regs& r) {
  dosfn::Service run = state_->table[r.ah()];
  if (run)
    run(*state_, r);
  else
    fail(r, doserr::invalidFunction);
}

// Leaves by exception, so nothing after the interrupt call runs in the program. The prefix comes
// from CS and not from currentPsp, which matters when a resident program ends itself from a
// handler while another program is current.
void Dos::int20(Regs& r) {
  throw ProcessEnd{r.cs, 0, false, 0};
}

std::string Dos::hostCurrentDirectory() const {
  return drives_->hostCurrentDirectory();
}

// A failed mapping is not reported: the caller gets the DOS name back and cannot tell the two
// cases apart by the return value alone.
std::string Dos::hostName(std::string_view dosPath) const {
  MappedPath mapped = drives_->map(dosPath);
  return mapped.error ? std::string(dosPath) : mapped.host;
}

// Replaces the whole list, including the PATH and PROMPT set at boot; a caller who wants to keep
// those must pass them along.
void Dos::setEnvironment(std::vector<std::string> strings) {
  state_->environment = std::move(strings);
}

// Refers to the live list, so copy it if it has to outlast the next setEnvironment.
const std::vector<std::string>& Dos::environment() const {
  return state_->environment;
}

FarPtr Dos::dta() const {
  return state_->dta;
}

ProcessResult Dos::lastResult() const {
  return state_->lastResult;
}

// This and the next three calls work on the arena inside the same state that the int 21h services
// receive, so blocks taken here and there come from one pool.
std::optional<uint16_t> Dos::allocate(uint16_t paragraphs, uint16_t owner) {
  return state_->arena.allocate(paragraphs, owner);
}

uint16_t Dos::release(uint16_t segment) {
  return state_->arena.release(segment);
}

uint16_t Dos::resize(uint16_t segment, uint16_t paragraphs) {
  return state_->arena.resize(segment, paragraphs);
}

uint16_t Dos::largestFree() const {
  return state_->arena.largestFree();
}

// Only builds the process; nothing runs until the returned segment is given to runProcess. An
// empty result must be checked first.
std::optional<uint16_t> Dos::createProcess(const std::string& programPath,
                                           const std::string& tail) {
  NewProcess request;
  request.programPath = programPath;
  request.tail = tail;
  request.minimumParagraphs = kComProgramParagraphs;
  return makeProcess(*state_, request);
}

ProcessResult Dos::runProcess(uint16_t psp, const ProgramMain& main) {
  return runProgramIn(*state_, psp, main);
}

void Dos::endResident(uint16_t psp) {
  // Taken off the resident list before its memory goes, so the list does not name a block that is
  // already free.
  state_->resident.erase(psp);
  releaseProcess(*state_, psp);
}

// Fills in the same request as createProcess, but execProgram both makes and runs the process, and
// the return value is a DOS error, not a segment: 0 means success here.
uint16_t Dos::exec(const std::string& programPath, const std::string& tail) {
  NewProcess request;
  request.programPath = programPath;
  request.tail = tail;
  request.minimumParagraphs = kComProgramParagraphs;
  return execProgram(*state_, request);
}

}  // namespace pc
