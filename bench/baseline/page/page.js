document.getElementById('root').textContent = 'Carregando…';
