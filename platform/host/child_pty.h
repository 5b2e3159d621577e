// A host process in a pseudo-terminal of its own: started in a new session of
// 80 x 25, its output read from the master side, its input queued and written
// without blocking, its end collected.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class PtyChild {
 public:
  // Starts argv[0] (searched in PATH) in `directory` with `environment`
  // (NAME=value strings). Nothing when the pseudo-terminal, the directory or
  // the program fails.
  static std::unique_ptr<PtyChild> start(const std::vector<std::string>& argv,
                                         const std::string& directory,
                                         const std::vector<std::string>& environment);
  // Kills the child if it still runs, closes the master side and sends SIGHUP
  // to the child's process group, so that what it left running ends without
  // being waited for.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  int master() const { return master_; }
  pid_t pid() const { return pid_; }

  // Queues bytes for the child's input and writes as much as the terminal takes now.
  void send(std::string_view bytes);
  bool inputPending() const { return !input_.empty(); }
  void flushInput();

  enum class ReadResult { data, nothing, hungUp };
  // Reads what the child wrote into `buffer`; `got` is the byte count.
  ReadResult readOutput(char* buffer, size_t size, size_t& got);

  // Collects the child's end if it has come. True once the child has ended.
  bool reap();
  bool ended() const { return ended_; }
  // Exit code, or 128 + the signal that ended it.
  int exitStatus() const { return status_; }
  // Kills the child's process group and collects the child.
  void kill();
  // True while a process of the terminal's foreground group is running or
  // waiting to run, or waits for its disk: it has said nothing for a while,
  // but it is not waiting for input either.
  bool foregroundBusy() const;

 private:
  PtyChild(pid_t pid, int master) : pid_(pid), master_(master) {}
  void collect(int waitStatus);

  pid_t pid_;
  int master_;
  std::string input_;
  bool ended_ = false;
  int status_ = -1;
};

}  // namespace pc
