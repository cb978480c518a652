#!/usr/bin/env bash
# The README's Slurm array jobs on a real Slurm: a one-node cluster on this
# machine (munged, slurmctld and slurmd with a configuration, a key and
# state of their own in a scratch folder, a partition of the local
# processors), the array script over a folder of files and the array script
# over the groups of one table, each submitted with sbatch; their reports
# and the stacked summary must be byte for byte those of local runs.
# Everything started is stopped and everything made is removed at the end.
# Needs root (the daemons run as root); as root it installs the Debian
# packages it lacks. Skipped (77) where they cannot be had or the daemons
# do not start.
#   slurm_test.sh README BIN_DIR EXAMPLE
set -uo pipefail
readme=$1 bin=$2 example=$3
. "$(dirname "$0")/check.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the Slurm test starts munged, slurmctld and slurmd, which needs root"
  exit 77
fi
if ! command -v sbatch >/dev/null || ! command -v slurmctld >/dev/null || ! command -v slurmd >/dev/null ||
  ! command -v munged >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    slurmctld slurmd slurm-client munge >/dev/null 2>&1 ||
    { echo "skipped: slurmctld, slurmd, slurm-client and munge cannot be installed"; exit 77; }
fi

# The README's two array scripts, each from its "#!/bin/sh" line to its
# kestrane-batch line.
script_of() {
  awk -v key="$1" '/^#!\/bin\/sh$/ { block = ""; inside = 1 }
    inside { block = block $0 "\n" }
    inside && /^kestrane-batch / { inside = 0; if (index(block, key)) printf "%s", block }' "$readme"
}
files_script=$(script_of 'set -- data/*.txt')
groups_script=$(script_of 'group-range')
holds "the README shows the array script over files" '[ -n "$files_script" ]'
holds "the README shows the array script over groups" '[ -n "$groups_script" ]'

scratch=$(mktemp -d)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap stop_all EXIT

# A cluster of one node: ports chosen from the process number, so that a
# cluster already on this machine is left alone.
node=$(hostname -s)
cpus=$(nproc)
port=$((20000 + $$ % 20000))
mkdir -p "$scratch/munge" "$scratch/state" "$scratch/spool" "$scratch/log"
chmod 0700 "$scratch/munge"
dd if=/dev/urandom of="$scratch/munge/key" bs=1024 count=1 status=none
chmod 0400 "$scratch/munge/key"
socket=$scratch/munge/socket
conf=$scratch/slurm.conf
cat >"$conf" <<CONF
ClusterName=kestrane-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool/%n
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
ReturnToService=2
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$conf

munged --force --key-file="$scratch/munge/key" --socket="$socket" --pid-file="$scratch/munge/pid" \
  --log-file="$scratch/log/munged.log" --seed-file="$scratch/munge/seed" 2>"$scratch/log/munged.err"
for _ in $(seq 50); do
  [ -s "$scratch/munge/pid" ] && break
  sleep 0.1
done
if [ ! -s "$scratch/munge/pid" ]; then
  echo "skipped: munged did not start: $(cat "$scratch/log/munged.err" "$scratch/log/munged.log" 2>/dev/null | tail -3)"
  exit 77
fi
pids+=("$(cat "$scratch/munge/pid")")
slurmctld -D -i -f "$conf" >"$scratch/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$conf" -N "$node" >"$scratch/log/slurmd.out" 2>&1 &
pids+=($!)
ready=no
for _ in $(seq 150); do
  if sinfo -h -n "$node" -o %t 2>/dev/null | grep -qx idle; then
    ready=yes
    break
  fi
  sleep 0.2
done
if [ "$ready" != yes ]; then
  echo "skipped: the one-node Slurm cluster did not start; its logs end:"
  tail -5 "$scratch/log/slurmctld.log" "$scratch/log/slurmd.log" "$scratch/log/"*.out 2>/dev/null
  exit 77
fi

export PATH="$bin:$PATH"
# Five data sets from the example's pairs, each leaving out other lines,
# one with a blank in its name, and a long table of all of them by site.
work=$scratch/work
mkdir -p "$work/data" "$work/local"
names=("site a" north south east west)
printf 'site,x,y\n' >"$work/long.csv"
for k in "${!names[@]}"; do
  awk -v k="$k" 'BEGIN { print "pairs"; print "/ start" } /^\// { inside = !inside; next }
    inside && NR % 5 != k { print $1 "\t" $2 } END { print "/ end" }' "$example" \
    >"$work/data/${names[$k]}.txt"
  awk -v site="${names[$k]}" -F'\t' 'NF == 2 && $1 !~ /^\// && NR > 2 { print site "," $1 "," $2 }' \
    "$work/data/${names[$k]}.txt" >>"$work/long.csv"
done

# Submits a script as an array job of `tasks` tasks from $work and waits.
submit() {
  local script=$1 tasks=$2
  printf '%s' "$script" | sed "s/^#SBATCH --array=0-[0-9]*$/#SBATCH --array=0-$((tasks - 1))/" >"$work/job.sh"
  (cd "$work" && mkdir -p reports && sbatch --wait --quiet -o "$scratch/log/job-%A-%a.out" job.sh)
}

cd "$work"
submit "$files_script" "${#names[@]}"
same "sbatch over the files: its status" 0 "$?"
for name in "${names[@]}"; do
  kestrane-batch --summary "local/$name.summary.csv" "data/$name.txt" "local/$name.report.txt" >/dev/null 2>&1
  for kind in report.txt summary.csv; do
    same "the array job's $name.$kind is the local run's" "$(od -An -c <"local/$name.$kind")" \
      "$(od -An -c <"reports/$name.$kind" 2>/dev/null)"
  done
done
stack='awk '"'"'FNR == 1 { if (NR == 1) print "file," $0; next } { f = FILENAME; sub(/^.*\//, "", f); sub(/\.summary\.csv$/, "", f); print f "," $0 }'"'"
(eval "$stack reports/*.summary.csv" >stacked-cluster.csv)
(eval "$stack local/*.summary.csv" >stacked-local.csv)
same "the stacked summaries of the cluster and of the local runs" "$(od -An -c <stacked-local.csv)" \
  "$(od -An -c <stacked-cluster.csv)"

# The groups of one table, two groups a task, against one local run over
# all of them.
rm -rf reports
per=$(sed -n 's/^per=\([0-9]*\)$/\1/p' <<<"$groups_script")
holds "the groups' script says how many groups a task takes" '[ -n "$per" ]'
submit "$(sed 's/^per=.*/per=2/' <<<"$groups_script")" 3
same "sbatch over the groups: its status" 0 "$?"
kestrane-batch --group site --summary local-groups.csv long.csv local-groups >/dev/null 2>&1
combine_line=$(sed -n 's/^\(awk .*reports\/summary-\*\.csv > summary\.csv\)$/\1/p' "$readme")
holds "the README shows how the tasks' summaries stack" '[ -n "$combine_line" ]'
(eval "$combine_line")
same "the tasks' stacked summary is the local run's" "$(od -An -c <local-groups.csv)" "$(od -An -c <summary.csv)"
for name in "${names[@]}"; do
  same "the task's report of $name is the local run's" "$(od -An -c <"local-groups/$name.report.txt")" \
    "$(od -An -c <"reports/$name.report.txt" 2>/dev/null)"
done

finish
