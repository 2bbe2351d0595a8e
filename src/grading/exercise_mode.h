// exercise_mode: --exercise, the command line's form that draws a pattern
// for each student of a roster (exercise.h) from a seed.
//
// The options are the entry point's to parse (main.cpp); what they hold
// and what they may be given with is decided here.
#ifndef KMP_DFA_EXERCISE_MODE_H
#define KMP_DFA_EXERCISE_MODE_H

#include "output.h"

#include <string>

// ExerciseOptions: --exercise's SEED, and its --letters K and --length N,
// as given.
struct ExerciseOptions {
    std::string seed;
    std::string letters, length;  // empty: the default
};

// exerciseUsage: the usage error of --exercise given o, or empty: an empty
// SEED, or what exerciseTrouble says of K and N.
std::string exerciseUsage(const ExerciseOptions& o);

// printExercises reads ids from standard input, one a line (blanks at its
// ends and a CR before its line end dropped, empty lines skipped), and
// writes the roster of their patterns drawn under o.seed, each id its own
// while there are patterns to go round (ExerciseDraw): the header
// "id,pattern", then "ID,PATTERN" for each id in order, the id as csvField
// writes it, each line ended by LF. Standard input that is standard output
// is the caller's to refuse. Flushes out. Returns 0; 1 when some ids have
// an earlier id's pattern, the draw having fewer patterns than ids (a last
// "** " line says how many); or 2 when standard input could not be read
// (its "** cannot read standard input: " line at the end) or out failed.
int printExercises(const ExerciseOptions& o, Output& out);

#endif
