% tests/data/vector/leslie.ini and leslie_crowded.ini: N(t+1) = L*N(t), plainly iterated
L = [0 1.5 0.8; 0.5 0 0; 0 0.7 0.9];
N0 = [100 50 20]';
K = 2000;
names = element_names('N', 3, 1);
[T, Y] = iterate_differ(@(t, N) L*N, 0, 40, N0);
write_table('../leslie.csv', names, T, Y);
[T, Y] = iterate_differ(@(t, N) L*N/(1+sum(N)/K), 0, 40, N0);
write_table('../leslie_crowded.csv', [names, {'total'}], T, [Y, sum(Y, 2)]);
