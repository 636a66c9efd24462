#!/bin/sh
# Whole-process times of 10,000 predator-prey runs (1,000 output steps, a, b and c drawn): one
# process on one and on two threads, and two MPI ranks (one thread each, as ranks sharing a
# computer share its cores); best of three.
# Usage: bench/ensemble_mpi.sh BUILD_DIR (a Release build holding bin/skizza-cli)
set -eu
cli="$1/bin/skizza-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$(dirname "$0")/..
sed "s/^simtime 0 50 500\r\?$/simtime 0 50 1000\r/" "$root/examples/predator_prey.ini" > "$work/pp.ini"
args="ensemble $work/pp.ini --par a=normal(0.6,0.05) --par b=lognormal(-3.689,0.1)
      --par c=uniform(0.7,0.9) --runs 10000 --seed 1"
# unbound, rank 0 finds the bands on both cores once rank 1 is done; on one computer the ranks
# talk through shared memory: probing the network transports (UCX,
# OFI) would only add to the start
launch="mpirun -n 2 --bind-to none --oversubscribe --mca pml ob1 --mca btl self,vader --mca osc ^ucx --mca mtl ^ofi"
[ "$(id -u)" = 0 ] && launch="$launch --allow-run-as-root"

best() { # best wall time of three runs of the command, in seconds
  b=
  for _ in 1 2 3; do
    s=$(date +%s.%N)
    "$@" > /dev/null
    t=$(echo "$(date +%s.%N) - $s" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

one=$(best $cli $args --threads 1 -o "$work/one.csv")
two=$(best $cli $args --threads 2 -o "$work/two.csv")
ranks=$(best $launch $cli $args -o "$work/ranks.csv")
cmp -s "$work/two.csv" "$work/ranks.csv" || echo "the bands of two ranks differ from one process"
echo "1 thread:  ${one} s"
echo "2 threads: ${two} s (speed-up $(echo "scale=2; $one / $two" | bc))"
echo "2 ranks:   ${ranks} s ($(echo "scale=1; 100 * ($ranks - $two) / $two" | bc) % over 2 threads)"
