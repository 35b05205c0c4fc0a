#ifndef BENCHOPTIONS_H
#define BENCHOPTIONS_H

namespace Bench {

// Takes a flag of the bench programs' own out of the command line, so that
// what is left goes to Google Benchmark; true when it was there.
bool takeFlag(int &argc, char **argv, const char *flag);

} // namespace Bench

#endif // BENCHOPTIONS_H
